/*
 * Runs a scene in the tarn engine behind the Engine interface. The constructor turns the specs
 * into bodies and joints in scene order, so a scene index finds its body in myBodies and its joint
 * in myJoints. Each Step applies the churn for its step number and then simulates, while the other
 * calls read the bodies directly.
 */
#include "engines.h"

#include "tarn/physics/body.h"
#include "tarn/physics/force.h"
#include "tarn/physics/joints/jointrigid.h"
#include "tarn/physics/world.h"

#include <cfloat>
#include <cstring>

namespace bench
{

namespace
{

using tarn::Body;
using tarn::CVector2;

class TarnEngine : public Engine
{
public:
    // The bodies lie in one array, in scene order: the pair order, which follows their addresses, is
    // then the same in every process whatever the heap holds.
    explicit TarnEngine(const Scene& scene)
        : myScene(scene), myWorld(Settings::kIterations), myStore(new Body[scene.bodies.size()])
    {
        for (const BodySpec& s : scene.bodies)
        {
            Body* b = &myStore[myBodies.size()];
            // A mass of 0 in the spec means static, which is passed on as FLT_MAX.
            b->Init(CVector2(s.w, s.h), s.mass > 0 ? s.mass : FLT_MAX, s.circle ? Body::kCircle : Body::kBox);
            b->position.Set(s.x, s.y);
            b->velocity.Set(s.vx, s.vy);
            b->angularVelocity = s.spin;
            b->friction = Settings::kFriction;
            b->collisionGroup = s.group;
            if (s.group > 0)
                myWorld.SetCollision(s.group, s.group, false);
            myWorld.AddBody(b);
            myBodies.push_back(b);
        }
        myWorld.AddForce(new tarn::ForceConstant(CVector2(0, Settings::kGravity)));
        // Joints refer to bodies by index and are given a world anchor, so the bodies must exist
        // and be in place first.
        for (const JointSpec& j : scene.joints)
        {
            tarn::JointRigid* joint = new tarn::JointRigid;
            joint->Attach(myBodies[j.a], myBodies[j.b], CVector2(j.x, j.y));
            myWorld.AddJoint(joint);
            myJoints.push_back(joint);
        }
    }
    ~TarnEngine() override
    {
        // The bodies belong to the array in myStore and must not be deleted one by one, so the
        // world's list is emptied before RemoveAll runs.
        myWorld.bodies.clear();
        myWorld.RemoveAll();
    }

    const char* Name() const override { return "tarn"; }
    void Step() override
    {
        // Inside this class the name Churn means the method below, not the struct. The step number
        // counts from 0 and rises after the churn has used it.
        if (myScene.churn.count > 0)
            Churn(Churned(myScene.churn, myStep));
        ++myStep;
        myWorld.Simulate(Settings::kDt);
    }
    bool SearchPairs() override
    {
        // Neither churns nor advances myStep, so a timed search leaves the churn sequence as it
        // was.
        myWorld.UpdatePairs();
        return true;
    }
    uint64_t StateHash() const override
    {
        uint64_t hash = 14695981039346656037ull;
        auto add = [&hash](float f)
        {
            // Hashing the bytes rather than the values makes any difference in bits show, even 0
            // against -0.
            unsigned char bytes[sizeof f];
            std::memcpy(bytes, &f, sizeof f);
            for (unsigned char byte : bytes)
                hash = (hash ^ byte) * 1099511628211ull;
        };
        for (const Body* b : myBodies)
        {
            add(b->position.x);
            add(b->position.y);
            add(b->rotation);
            add(b->velocity.x);
            add(b->velocity.y);
            add(b->angularVelocity);
        }
        return hash;
    }
    void Position(int body, float& x, float& y) const override
    {
        x = myBodies[body]->position.x;
        y = myBodies[body]->position.y;
    }
    float JointGap(int joint) const override
    {
        const tarn::JointRigid* j = myJoints[joint];
        // Each local anchor is rotated and moved with its body into the world. The two points
        // coincide when the joint holds perfectly, giving 0.
        const CVector2 a1 = j->body1->position + tarn::CMatrix22(j->body1->rotation) * j->LocalAnchor1;
        const CVector2 a2 = j->body2->position + tarn::CMatrix22(j->body2->rotation) * j->LocalAnchor2;
        return (a2 - a1).Length();
    }

private:
    void Churn(const std::vector<int>& churned)
    {
        // All the chosen bodies leave before the first returns, so for a while the world lacks the
        // whole batch.
        for (int i : churned)
            myWorld.RemoveBody(myBodies[i]);
        for (int i : churned)
        {
            Body* b = myBodies[i];
            if (!myScene.churn.inPlace)
            {
                // With y down, subtracting the lift raises the body: from -1 with a lift of 50 to
                // -51. Velocity and spin become 0 even if the spec gives others.
                const BodySpec& s = myScene.bodies[i];
                b->position.Set(s.x, s.y - myScene.churn.lift);
                b->rotation = 0;
                b->velocity.Set(0, 0);
                b->angularVelocity = 0;
            }
            myWorld.AddBody(b);
        }
    }

    // A copy, so the engine does not depend on how long the caller keeps its scene.
    const Scene myScene;
    int myStep = 0;
    tarn::World myWorld;
    // Never resized, so the pointers held by the world and myBodies stay valid.
    std::unique_ptr<Body[]> myStore;
    std::vector<Body*> myBodies;
    std::vector<tarn::JointRigid*> myJoints;
};

} // namespace

std::unique_ptr<Engine> MakeTarn(const Scene& scene)
{
    return std::unique_ptr<Engine>(new TarnEngine(scene));
}

} // namespace bench
