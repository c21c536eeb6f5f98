#include "tarn/physics/world.h"

#include "tarn/physics/body.h"
#include "tarn/physics/force.h"
#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/joint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarn
{

namespace
{

// From this many bodies on, the pair search goes through a grid.
const size_t kGridFrom = 48;

// A body's first cell column when it is not in the grid.
const long long kOutside = LLONG_MAX;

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

bool World::Qualify(size_t i, size_t j) const
{
    const Candidates& c = myCandidates;
    if (c.fixed[i] && c.fixed[j])
        return false;
    if (collisionTable.At(c.group[i], c.group[j]) == 0)
        return false;
    const CVector2 d(c.x[j] - c.x[i], c.y[j] - c.y[i]);
    const float reach = c.radius[i] + c.radius[j];
    return d.LengthSquared() <= reach * reach;
}

// Square cells twice the median radius of the moving bodies wide, in a hashed table, so that neither the
// cost nor the table's size hangs on where the bodies are. A body's cell range covers its bounding circle
// widened by a margin that outgrows the rounding of the exact test, so every pair that passes it shares a
// cell; a pair is taken in one cell only, the first of the two ranges' common cells.
bool World::SearchGrid()
{
    const Candidates& c = myCandidates;
    Grid& g = myGrid;
    const size_t n = c.x.size();
    g.radii.clear();
    bool moving = false;
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i]) || !std::isfinite(c.radius[i]) ||
            c.radius[i] < 0.0f)
            return false;
        if (!c.fixed[i])
        {
            moving = true;
            if (c.radius[i] > 0.0f)
                g.radii.push_back(c.radius[i]);
        }
    }
    g.found.clear();
    if (!moving)
        return true; // no pair qualifies
    // Any width finds the same pairs; points get cells of 1.
    double cell = 1.0;
    if (!g.radii.empty())
    {
        const auto middle = g.radii.begin() + static_cast<std::ptrdiff_t>(g.radii.size() / 2);
        std::nth_element(g.radii.begin(), middle, g.radii.end());
        cell = 2.0 * static_cast<double>(*middle);
    }
    // Bodies that reach further than this many cells are tried against all the others.
    const double kMostCells = 4.0;
    g.x0.resize(n);
    g.y0.resize(n);
    g.x1.resize(n);
    g.y1.resize(n);
    g.large.clear();
    size_t entries = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const double x = c.x[i], y = c.y[i];
        // The margin: a part of the radius beyond the rounding of the single-precision test, the least
        // distance whose square does not vanish in it, and a part of the distance from the origin that
        // sends bodies more than 4 * 10^12 cells out round the grid, keeping cell numbers far inside
        // their type.
        const double reach = c.radius[i] * (1.0 + 1e-4) + 1e-12 * (std::fabs(x) + std::fabs(y)) + 1e-22;
        if (reach > kMostCells * cell)
        {
            g.large.push_back(static_cast<int>(i));
            g.x0[i] = kOutside;
            continue;
        }
        g.x0[i] = static_cast<long long>(std::floor((x - reach) / cell));
        g.x1[i] = static_cast<long long>(std::floor((x + reach) / cell));
        g.y0[i] = static_cast<long long>(std::floor((y - reach) / cell));
        g.y1[i] = static_cast<long long>(std::floor((y + reach) / cell));
        entries += static_cast<size_t>((g.x1[i] - g.x0[i] + 1) * (g.y1[i] - g.y0[i] + 1));
    }
    auto note = [&g](size_t i, size_t j)
    { g.found.push_back(static_cast<unsigned long long>(std::min(i, j)) << 32 | std::max(i, j)); };

    // Each body in the bucket of each of its cells, counted, then placed from each bucket's end, which
    // leaves the bucket's start in its count.
    int bits = 8;
    while ((size_t(1) << bits) < entries)
        ++bits;
    const size_t buckets = size_t(1) << bits;
    // Blocks of 8 x 8 cells keep their cells side by side, so that bodies near each other are near in
    // the table too; the blocks are scattered over it.
    auto bucketOf = [bits](long long x, long long y)
    {
        const unsigned long long block = static_cast<unsigned long long>(x >> 3) * 0x9e3779b97f4a7c15ull +
                                         static_cast<unsigned long long>(y >> 3) * 0xc2b2ae3d27d4eb4full;
        return static_cast<int>(block >> (70 - bits) << 6 |
                                static_cast<unsigned long long>((x & 7) << 3 | (y & 7)));
    };
    g.bucketStart.assign(buckets + 1, 0);
    g.entryBucket.resize(entries);
    size_t e = 0;
    for (size_t i = 0; i < n; ++i)
        if (g.x0[i] != kOutside)
            for (long long y = g.y0[i]; y <= g.y1[i]; ++y)
                for (long long x = g.x0[i]; x <= g.x1[i]; ++x)
                {
                    g.entryBucket[e] = bucketOf(x, y);
                    ++g.bucketStart[static_cast<size_t>(g.entryBucket[e++])];
                }
    for (size_t k = 1; k <= buckets; ++k)
        g.bucketStart[k] += g.bucketStart[k - 1];
    g.placed.resize(entries);
    e = 0;
    for (size_t i = 0; i < n; ++i)
        if (g.x0[i] != kOutside)
            for (unsigned char row = 0; row <= g.y1[i] - g.y0[i]; ++row)
                for (unsigned char column = 0; column <= g.x1[i] - g.x0[i]; ++column)
                    g.placed[static_cast<size_t>(--g.bucketStart[static_cast<size_t>(g.entryBucket[e++])])] =
                        {static_cast<int>(i), column, row};
    for (size_t bucket = 0; bucket < buckets; ++bucket)
    {
        const size_t end = static_cast<size_t>(g.bucketStart[bucket + 1]);
        for (size_t p = static_cast<size_t>(g.bucketStart[bucket]); p < end; ++p)
        {
            const Entry& first = g.placed[p];
            const size_t a = static_cast<size_t>(first.body);
            for (size_t q = p + 1; q < end; ++q)
            {
                // Both in the same cell, the first column and the first row of one of them or both.
                const Entry& second = g.placed[q];
                if ((first.column != 0 && second.column != 0) || (first.row != 0 && second.row != 0))
                    continue;
                const size_t b = static_cast<size_t>(second.body);
                if (g.x0[a] + first.column != g.x0[b] + second.column ||
                    g.y0[a] + first.row != g.y0[b] + second.row)
                    continue; // another cell in the same bucket
                if (Qualify(std::min(a, b), std::max(a, b)))
                    note(a, b);
            }
        }
    }
    // The large bodies against every other body, each pair once.
    for (size_t k = 0; k < g.large.size(); ++k)
    {
        const size_t a = static_cast<size_t>(g.large[k]);
        for (size_t b = 0; b < n; ++b)
        {
            if (b == a || (g.x0[b] == kOutside && b < a))
                continue;
            if (Qualify(std::min(a, b), std::max(a, b)))
                note(a, b);
        }
    }
    // In the order of the loop over i < j: by first index (counted, then placed), then by second.
    g.pairStart.assign(n + 1, 0);
    for (unsigned long long pair : g.found)
        ++g.pairStart[static_cast<size_t>(pair >> 32) + 1];
    for (size_t i = 1; i <= n; ++i)
        g.pairStart[i] += g.pairStart[i - 1];
    g.fill.assign(g.pairStart.begin(), g.pairStart.end() - 1);
    g.pairOther.resize(g.found.size());
    for (unsigned long long pair : g.found)
        g.pairOther[static_cast<size_t>(g.fill[static_cast<size_t>(pair >> 32)]++)] =
            static_cast<int>(pair & 0xffffffffu);
    for (size_t i = 0; i < n; ++i)
    {
        int* first = g.pairOther.data() + g.pairStart[i];
        int* last = g.pairOther.data() + g.pairStart[i + 1];
        // Insertion sort, quick on the short lists and on a large body's, which come in order.
        if (last - first > 16 && !std::is_sorted(first, last))
            std::sort(first, last);
        else
            for (int* p = first + 1; p < last; ++p)
                for (int* q = p; q > first && q[-1] > q[0]; --q)
                    std::swap(q[-1], q[0]);
        for (int* p = first; p < last; ++p)
            RefreshPair(bodies[i], bodies[static_cast<size_t>(*p)]);
    }
    return true;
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
    if (n < kGridFrom || !SearchGrid())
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
    mySolver.Load(pairs, joints, inv_dt);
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
