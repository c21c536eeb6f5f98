// Test helpers for the physics engine: printing, float comparisons with a message, a body factory and
// listeners and joints that record what the world does to them.
#pragma once

#include "tarn/physics/body.h"
#include "tarn/physics/collisionpair.h"
#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/joint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace tarn
{

// Declared in namespace tarn so that argument-dependent lookup finds it when GoogleTest prints a
// vector.
inline std::ostream& operator<<(std::ostream& out, const CVector2& v)
{
    return out << "(" << v.x << ", " << v.y << ")";
}

// The numbers come out in the same order as the arguments of Feature below, so a failure message
// can be compared with the call.
inline std::ostream& operator<<(std::ostream& out, const ContactFeature& f)
{
    return out << "(" << f.inEdge1 << ", " << f.outEdge1 << ", " << f.inEdge2 << ", " << f.outEdge2 << ")";
}

namespace test
{

// Meant for EXPECT_TRUE, which then prints both vectors. The tolerance is absolute and applies to
// each component separately, with a difference of exactly eps accepted.
inline ::testing::AssertionResult Near(const CVector2& expected, const CVector2& got, float eps = 1e-5f)
{
    // Comparisons with NaN are false, so a NaN component ends in the failure branch.
    if (std::fabs(expected.x - got.x) <= eps && std::fabs(expected.y - got.y) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << got;
}

inline ::testing::AssertionResult Near(float expected, float got, float eps = 1e-5f)
{
    if (std::fabs(expected - got) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << got;
}

inline ContactFeature Feature(int in1, int out1, int in2, int out2)
{
    ContactFeature f;
    f.inEdge1 = in1;
    f.outEdge1 = out1;
    f.inEdge2 = in2;
    f.outEdge2 = out2;
    return f;
}

// Sets up a body in place (bodies that must keep their address order live in one array).
inline Body& Place(Body& body, int shape, const CVector2& size, float mass, const CVector2& position,
                   float rotation = 0.0f)
{
    // Init comes first, so that the position and rotation given here are what the body ends up
    // with, whatever Init sets.
    body.Init(size, mass, shape);
    body.position = position;
    body.rotation = rotation;
    return body;
}

// Counts the world's calls; every event is also appended to a shared journal as "<name>:<event>".
class CRecordingListener : public IBodyListener
{
public:
    // Both pointers may be null and are borrowed: the journal and the counter must outlive the
    // listener. Listeners sharing one journal reveal the order of calls between them.
    CRecordingListener(const std::string& name, std::vector<std::string>* journal, bool wantsEvents = true,
                       int* deaths = nullptr)
        : myName(name), myJournal(journal), myWantsEvents(wantsEvents), myDeaths(deaths)
    {
    }
    // Lets a test count deletions after the object itself is gone.
    ~CRecordingListener() override
    {
        if (myDeaths)
            ++*myDeaths;
    }

    void OnMove(const CVector2& position, float rotation, const CVector2&) override
    {
        ++moves;
        lastPosition = position;
        lastRotation = rotation;
        Note("move");
    }
    bool WantsCollisionEvents() override { return myWantsEvents; }
    void OnContact(CollisionPair* pair) override
    {
        ++contacts;
        // The impulse is copied at the time of the call. -1 stands for a pair without contacts,
        // which a real impulse of 0 could not show.
        contactImpulse = pair->count > 0 ? pair->contacts[0].normalImpulse : -1.0f;
        Note("contact");
    }
    void OnImpulse(float impulse, Body* other) override
    {
        ++impulses;
        lastImpulse = impulse;
        lastOther = other;
        Note("impulse");
    }
    void Serialize(CXmlFileSys*) override {}

    // Every value below starts at its default, so check the counters before trusting a last value.
    int moves = 0;
    int contacts = 0;
    int impulses = 0;
    float contactImpulse = 0.0f;
    float lastImpulse = 0.0f;
    Body* lastOther = nullptr;
    CVector2 lastPosition;
    float lastRotation = 0.0f;

private:
    // A listener named "a" that is moved adds "a:move"; without a journal just the counters
    // change.
    void Note(const char* event)
    {
        if (myJournal)
            myJournal->push_back(myName + ":" + event);
    }

    std::string myName;
    std::vector<std::string>* myJournal;
    bool myWantsEvents;
    int* myDeaths;
};

// A joint that only records its calls and its deletion.
class CTestJoint : public Joint
{
public:
    CTestJoint(Body* a, Body* b, int* deaths = nullptr) : myDeaths(deaths)
    {
        // The bodies are assigned here because members of a base class cannot appear in this
        // initialiser list.
        body1 = a;
        body2 = b;
    }
    ~CTestJoint() override
    {
        if (myDeaths)
            ++*myDeaths;
    }
    std::string GetTypeName() const override { return "TestJoint"; }
    void Prepare(float inv_dt) override
    {
        ++prepares;
        lastInvDt = inv_dt;
    }
    // No impulse is applied, so the joint leaves the motion of its bodies alone.
    void Solve() override { ++solves; }
    void Serialize(CXmlFileSys*) override {}

    int prepares = 0;
    int solves = 0;
    // Starts at -1 so that a joint never prepared differs from one prepared with 0.
    float lastInvDt = -1.0f;

private:
    int* myDeaths;
};

} // namespace test
} // namespace tarn
