/*
 * Runs a benchmark scene in a Chipmunk space behind the common Engine interface. The constructor
 * turns the scene's bodies and joints into Chipmunk objects, kept in vectors in scene order, so a
 * scene index finds its body, shape or joint in every later call. Each step first takes the
 * churned bodies out and puts them back, if the scene asks for that, and then advances the space
 * by the fixed time step. The engine owns all these objects and frees them itself.
 */
#include "engines.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <vector>

namespace bench
{

namespace
{

class ChipmunkEngine : public Engine
{
public:
    explicit ChipmunkEngine(const Scene& scene) : myScene(scene), mySpace(cpSpaceNew())
    {
        cpSpaceSetIterations(mySpace, Settings::kIterations);
        cpSpaceSetGravity(mySpace, cpv(0, Settings::kGravity));
        cpSpaceSetCollisionSlop(mySpace, Settings::kSlop);
        // This engine removes 0.8 of the excess penetration per step: 0.2 of it is left after one step.
        cpSpaceSetCollisionBias(mySpace, std::pow(0.2, 60.0));
        for (const BodySpec& s : scene.bodies)
        {
            cpBody* body;
            // A mass of zero or less makes a static body, which gets no moment, velocity or spin.
            if (s.mass > 0)
            {
                // For a circle, w is the diameter and h is not used.
                const cpFloat moment = s.circle ? cpMomentForCircle(s.mass, 0, s.w / 2, cpvzero)
                                                : cpMomentForBox(s.mass, s.w, s.h);
                body = cpBodyNew(s.mass, moment);
            }
            else
                body = cpBodyNewStatic();
            cpSpaceAddBody(mySpace, body);
            // The position must be set before the shape is added: a static shape is indexed where
            // its body stands at that moment, not again at each step.
            cpBodySetPosition(body, cpv(s.x, s.y));
            if (s.mass > 0)
            {
                cpBodySetVelocity(body, cpv(s.vx, s.vy));
                cpBodySetAngularVelocity(body, s.spin);
            }
            cpShape* shape =
                s.circle ? cpCircleShapeNew(body, s.w / 2, cpvzero) : cpBoxShapeNew(body, s.w, s.h, 0);
            // Chipmunk multiplies the frictions of two touching shapes, so the square root makes
            // each pair come to kFriction: 0.25 would be stored as 0.5, and 0.5 * 0.5 = 0.25.
            cpShapeSetFriction(shape, std::sqrt(Settings::kFriction));
            cpShapeSetElasticity(shape, 0);
            // Shapes sharing a non-zero group do not collide with each other; group 0 keeps the
            // default filter.
            if (s.group > 0)
                cpShapeSetFilter(shape, cpShapeFilterNew(static_cast<cpGroup>(s.group), CP_ALL_CATEGORIES,
                                                         CP_ALL_CATEGORIES));
            cpSpaceAddShape(mySpace, shape);
            myBodies.push_back(body);
            myShapes.push_back(shape);
        }
        for (const JointSpec& j : scene.joints)
        {
            // The pivot is a world point, turned into an anchor on each body from where the bodies
            // are now, so they must already be placed.
            cpConstraint* c = cpPivotJointNew(myBodies[j.a], myBodies[j.b], cpv(j.x, j.y));
            // The bias is the share of error left after one second: at 60 steps a second 0.8 of a
            // gap remains after each step, 0.64 after two.
            cpConstraintSetErrorBias(c, std::pow(0.8, 60.0));
            cpSpaceAddConstraint(mySpace, c);
            myJoints.push_back(c);
        }
    }
    // Joints go before the shapes and bodies they refer to, and the space last, since cpSpaceFree
    // does not free its contents.
    ~ChipmunkEngine() override
    {
        for (cpConstraint* c : myJoints)
        {
            cpSpaceRemoveConstraint(mySpace, c);
            cpConstraintFree(c);
        }
        for (cpShape* s : myShapes)
        {
            cpSpaceRemoveShape(mySpace, s);
            cpShapeFree(s);
        }
        for (cpBody* b : myBodies)
        {
            cpSpaceRemoveBody(mySpace, b);
            cpBodyFree(b);
        }
        cpSpaceFree(mySpace);
    }

    const char* Name() const override { return "chipmunk"; }
    void Step() override
    {
        // The step number is passed before it is incremented, so the first call uses 0.
        if (myScene.churn.count > 0)
            Churn(Churned(myScene.churn, myStep));
        ++myStep;
        cpSpaceStep(mySpace, Settings::kDt);
    }
    void Position(int body, float& x, float& y) const override
    {
        const cpVect p = cpBodyGetPosition(myBodies[body]);
        x = static_cast<float>(p.x);
        y = static_cast<float>(p.y);
    }
    // Distance between the joint's two anchors in world coordinates, 0 when the joint holds
    // exactly.
    float JointGap(int joint) const override
    {
        cpConstraint* c = myJoints[joint];
        const cpVect a = cpBodyLocalToWorld(cpConstraintGetBodyA(c), cpPivotJointGetAnchorA(c));
        const cpVect b = cpBodyLocalToWorld(cpConstraintGetBodyB(c), cpPivotJointGetAnchorB(c));
        return static_cast<float>(cpvdist(a, b));
    }

private:
    void Churn(const std::vector<int>& churned)
    {
        // All churned bodies leave before the first returns. They are only removed, not freed, so
        // their indices stay valid.
        for (int i : churned)
        {
            cpSpaceRemoveShape(mySpace, myShapes[i]);
            cpSpaceRemoveBody(mySpace, myBodies[i]);
        }
        for (int i : churned)
        {
            cpBody* b = myBodies[i];
            // In place, a body keeps its position and motion; otherwise it restarts at rest and
            // unrotated, at its scene position with lift subtracted from y.
            if (!myScene.churn.inPlace)
            {
                const BodySpec& s = myScene.bodies[i];
                cpBodySetPosition(b, cpv(s.x, s.y - myScene.churn.lift));
                cpBodySetAngle(b, 0);
                cpBodySetVelocity(b, cpvzero);
                cpBodySetAngularVelocity(b, 0);
            }
            cpSpaceAddBody(mySpace, b);
            cpSpaceAddShape(mySpace, myShapes[i]);
        }
    }

    const Scene myScene;
    int myStep = 0;
    cpSpace* mySpace;
    std::vector<cpBody*> myBodies;
    std::vector<cpShape*> myShapes;
    std::vector<cpConstraint*> myJoints;
};

} // namespace

std::unique_ptr<Engine> MakeChipmunk(const Scene& scene)
{
    return std::unique_ptr<Engine>(new ChipmunkEngine(scene));
}

const char* ChipmunkVersion()
{
    return cpVersionString;
}

int ChipmunkFloatBytes()
{
    return static_cast<int>(sizeof(cpFloat));
}

} // namespace bench
