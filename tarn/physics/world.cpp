#include "tarn/physics/world.h"

#include "tarn/physics/body.h"
#include "tarn/physics/force.h"
#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/joints/joint.h"

#include <algorithm>

namespace tarn
{

namespace
{

// Deletes each element once, in list order, however often it stands in the list, and empties the list.
template <class T> void DeleteEach(std::vector<T*>& list)
{
    std::vector<T*> deleted;
    deleted.reserve(list.size());
    for (T* item : list)
    {
        if (std::find(deleted.begin(), deleted.end(), item) != deleted.end())
            continue;
        deleted.push_back(item);
        delete item;
    }
    list.clear();
}

// Removes every element that matches, the last element moving into the freed slot (and being examined
// in its turn). Returns the distinct elements removed, in the order found.
template <class T, class Match> std::vector<T*> RemoveSwapping(std::vector<T*>& list, Match matches)
{
    std::vector<T*> removed;
    for (size_t i = 0; i < list.size();)
    {
        T* item = list[i];
        if (!matches(item))
        {
            ++i;
            continue;
        }
        if (std::find(removed.begin(), removed.end(), item) == removed.end())
            removed.push_back(item);
        list[i] = list.back();
        list.pop_back();
    }
    return removed;
}

void NotifyContact(Body* body, CollisionPair* pair)
{
    if (body->listener && body->listener->WantsCollisionEvents())
        body->listener->OnContact(pair);
}

// The stored pairs are ordered by their bodies, which the solver never changes: solving and merging
// one in place keeps the set's order.
CollisionPair& Stored(const CollisionPair& pair)
{
    return const_cast<CollisionPair&>(pair);
}

} // namespace

World::World(int iterations_)
    : collisionTable(kGroups, kGroups), iterations(iterations_), listenerFactory(nullptr), mySearch(0),
      myRefreshCount(0)
{
    collisionTable.Fill(1);
}

World::~World() {}

void World::SetCollision(int groupA, int groupB, bool collide)
{
    const int value = collide ? 1 : 0;
    collisionTable.At(groupA, groupB) = value;
    collisionTable.At(groupB, groupA) = value;
}

void World::AddBody(Body* body)
{
    bodies.push_back(body);
}

void World::AddJoint(Joint* joint)
{
    joints.push_back(joint);
}

void World::AddForce(Force* force)
{
    forces.push_back(force);
}

void World::RemoveAll()
{
    DeleteEach(bodies);
    DeleteEach(joints);
    DeleteEach(forces);
    pairs.clear();
}

void World::RemoveBody(Body* body)
{
    if (RemoveSwapping(bodies, [body](Body* b) { return b == body; }).empty())
        return;

    for (auto it = pairs.begin(); it != pairs.end();)
    {
        if (it->body1 == body || it->body2 == body)
            it = pairs.erase(it);
        else
            ++it;
    }

    for (Joint* joint :
         RemoveSwapping(joints, [body](Joint* j) { return j->GetBody1() == body || j->GetBody2() == body; }))
        delete joint;

    for (Force* force : RemoveSwapping(forces, [body](Force* f) {
             return f->GetTypeName() == "ForceFieldOnBody" && static_cast<ForceFieldOnBody*>(f)->GetBody() == body;
         }))
        delete force;
}

void World::RemoveJoint(Joint* joint)
{
    RemoveSwapping(joints, [joint](Joint* j) { return j == joint; });
}

void World::RefreshPair(Body* a, Body* b)
{
    CollisionPair fresh(a, b);
    if (fresh.count == 0)
        return;
    NotifyContact(a, &fresh);
    NotifyContact(b, &fresh);

    // A pair seen for the first time is stored as it is; a stored one takes the fresh contacts and
    // keeps the impulses of those that persist.
    auto it = pairs.lower_bound(fresh);
    if (it == pairs.end() || fresh < *it)
        it = pairs.insert(it, fresh);
    else
        Stored(*it).MergeContacts(fresh.contacts, fresh.count);
    if (it->mySearch != mySearch)
    {
        Stored(*it).mySearch = mySearch;
        ++myRefreshCount;
    }
}

void World::UpdatePairs()
{
    ++mySearch;
    myRefreshCount = 0;

    // Every pair of bodies, i before j, as long as they are not both static and their groups collide.
    // The pair's own bounding-circle test runs here first, so that a pair is built only for bodies
    // that may touch.
    const size_t n = bodies.size();
    myCandidates.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Body* b = bodies[i];
        myCandidates[i] = {b->position, b->GetBoundingRadius(), b->collisionGroup, b->invMass == 0.0f};
    }
    for (size_t i = 0; i < n; ++i)
    {
        const Candidate ci = myCandidates[i];
        for (size_t j = i + 1; j < n; ++j)
        {
            const Candidate& cj = myCandidates[j];
            if (ci.fixed && cj.fixed)
                continue;
            if (collisionTable.At(ci.group, cj.group) == 0)
                continue;
            const float reach = ci.radius + cj.radius;
            if ((cj.position - ci.position).LengthSquared() > reach * reach)
                continue;
            RefreshPair(bodies[i], bodies[j]);
        }
    }

    // Pairs that no longer touch, or no longer qualify for the search, leave the set.
    if (myRefreshCount == pairs.size())
        return;
    for (auto it = pairs.begin(); it != pairs.end();)
    {
        if (it->mySearch != mySearch)
            it = pairs.erase(it);
        else
            ++it;
    }
}

void World::Simulate(float dt)
{
    const float inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;

    // Broad and narrow phase: the touching pairs with their contacts.
    UpdatePairs();

    // Integrate forces into the velocities of the dynamic bodies.
    for (Body* b : bodies)
    {
        if (b->invMass == 0.0f)
            continue;
        for (Force* f : forces)
            f->Apply(b, dt);
        b->velocity += dt * (b->invMass * b->force);
        b->angularVelocity += dt * b->invInertia * b->torque;
        b->biasVelocity.Set(0.0f, 0.0f);
        b->biasAngularVelocity = 0.0f;
    }

    // Pre-step: effective masses, position-correction targets, warm start.
    for (const CollisionPair& pair : pairs)
        Stored(pair).Prepare(inv_dt);
    for (Joint* j : joints)
        j->Prepare(inv_dt);

    // Sequential impulses.
    for (int k = 0; k < iterations; ++k)
    {
        for (const CollisionPair& pair : pairs)
            Stored(pair).Solve();
        for (Joint* j : joints)
            j->Solve();
    }

    // Integrate positions, static bodies included, and tell the listeners.
    for (Body* b : bodies)
    {
        b->position += dt * (b->velocity + b->biasVelocity);
        b->rotation += dt * (b->angularVelocity + b->biasAngularVelocity);
        b->force.Set(0.0f, 0.0f);
        b->torque = 0.0f;
        if (b->listener)
            b->listener->OnMove(b->position, b->rotation, b->size);
    }
}

} // namespace tarn
