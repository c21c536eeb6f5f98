#include "tarn/physics/world.h"

#include "tarn/physics/body.h"
#include "tarn/physics/force.h"
#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/joint.h"

#include <algorithm>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

    for (Force* force : RemoveSwapping(forces,
                                       [body](Force* f) {
                                           return f->GetTypeName() == "ForceFieldOnBody" &&
                                                  static_cast<ForceFieldOnBody*>(f)->GetBody() == body;
                                       }))
        delete force;
}

void World::RemoveJoint(Joint* joint)
{
    RemoveSwapping(joints, [joint](Joint* j) { return j == joint; });
}

void World::RefreshPair(Body* a, Body* b)
{
    CollisionPair& fresh = myFresh;
    fresh.Find(a, b);
    if (fresh.count == 0)
        return;
    NotifyContact(a, &fresh);
    NotifyContact(b, &fresh);

    // A pair seen for the first time is stored as it is; a stored one takes the fresh contacts and
    // keeps the impulses of those that persist.
    auto it = myNext;
    if (it == pairs.end() || *it < fresh || (it != pairs.begin() && !(*std::prev(it) < fresh)))
        it = pairs.lower_bound(fresh);
    if (it == pairs.end() || fresh < *it)
        it = pairs.insert(it, fresh);
    else
        Stored(*it).MergeContacts(fresh.contacts, fresh.count);
    if (it->mySearch != mySearch)
    {
        Stored(*it).mySearch = mySearch;
        ++myRefreshCount;
    }
    myNext = std::next(it);
    fresh.ClearContacts();
}

// Bodies i and j > i whose bounding circles overlap (the pair's own test, done before it is built) and
// that are not both static and whose groups collide.
void World::TestFrom(size_t i)
{
    const Candidates& c = myCandidates;
    const size_t n = c.x.size();
    const float xi = c.x[i];
    const float yi = c.y[i];
    const float ri = c.radius[i];
    auto test = [&](size_t j)
    {
        if (c.fixed[i] && c.fixed[j])
            return;
        if (collisionTable.At(c.group[i], c.group[j]) == 0)
            return;
        RefreshPair(bodies[i], bodies[j]);
    };
    size_t j = i + 1;
#ifdef __SSE2__
    // Four bounding-circle tests at a time, with the same single-precision operations as one.
    const __m128 vxi = _mm_set1_ps(xi);
    const __m128 vyi = _mm_set1_ps(yi);
    const __m128 vri = _mm_set1_ps(ri);
    for (; j + 4 <= n; j += 4)
    {
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(&c.x[j]), vxi);
        const __m128 dy = _mm_sub_ps(_mm_loadu_ps(&c.y[j]), vyi);
        const __m128 reach = _mm_add_ps(vri, _mm_loadu_ps(&c.radius[j]));
        const __m128 distance = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        int hits = _mm_movemask_ps(_mm_cmple_ps(distance, _mm_mul_ps(reach, reach)));
        for (size_t k = j; hits; ++k, hits >>= 1)
            if (hits & 1)
                test(k);
    }
#endif
    for (; j < n; ++j)
    {
        const CVector2 d(c.x[j] - xi, c.y[j] - yi);
        const float reach = ri + c.radius[j];
        if (d.LengthSquared() <= reach * reach)
            test(j);
    }
}

void World::UpdatePairs()
{
    ++mySearch;
    myRefreshCount = 0;
    myNext = pairs.begin();

    // Every pair of bodies, i before j, in that order.
    const size_t n = bodies.size();
    Candidates& c = myCandidates;
    c.x.resize(n);
    c.y.resize(n);
    c.radius.resize(n);
    c.group.resize(n);
    c.fixed.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Body* b = bodies[i];
        c.x[i] = b->position.x;
        c.y[i] = b->position.y;
        c.radius[i] = b->GetBoundingRadius();
        c.group[i] = b->collisionGroup;
        c.fixed[i] = b->invMass == 0.0f;
    }
    for (size_t i = 0; i < n; ++i)
        TestFrom(i);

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

    // Pre-step: effective masses, position-correction targets, warm start; pairs first, then joints.
    mySolver.Load(pairs, inv_dt);
    for (Joint* j : joints)
        j->Prepare(inv_dt);

    // Sequential impulses: every pair's Solve, then every joint's, per iteration.
    for (int k = 0; k < iterations; ++k)
    {
        mySolver.Solve();
        for (Joint* j : joints)
            j->Solve();
    }
    mySolver.Store();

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
