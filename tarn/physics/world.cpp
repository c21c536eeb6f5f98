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

// Square cells twice the mean radius of the moving bodies wide, or wider where they are spread thinly. A
// body's cell range covers its bounding circle widened by a margin that outgrows the rounding of the exact
// test, so every pair that passes it shares a cell; a pair is taken in one cell only, the first of the two
// ranges' common cells.
bool World::SearchGrid()
{
    const Candidates& c = myCandidates;
    Grid& g = myGrid;
    const size_t n = c.x.size();
    double sum = 0.0;
    size_t moving = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i]) || !std::isfinite(c.radius[i]) ||
            c.radius[i] < 0.0f)
            return false;
        if (!c.fixed[i])
        {
            sum += c.radius[i];
            ++moving;
        }
    }
    if (moving == 0 || sum <= 0.0)
        return false;
    double cell = 2.0 * sum / static_cast<double>(moving);
    // Bodies spread thinly get larger cells, about two per body over the area the moving ones span.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (size_t i = 0; i < n; ++i)
        if (!c.fixed[i])
        {
            minX = std::min(minX, static_cast<double>(c.x[i]));
            maxX = std::max(maxX, static_cast<double>(c.x[i]));
            minY = std::min(minY, static_cast<double>(c.y[i]));
            maxY = std::max(maxY, static_cast<double>(c.y[i]));
        }
    const double area = (maxX - minX + cell) * (maxY - minY + cell);
    cell = std::max(cell, std::sqrt(area / (2.0 * static_cast<double>(n))));
    const double kMostCells = 4.0;
    g.x0.resize(n);
    g.y0.resize(n);
    g.x1.resize(n);
    g.y1.resize(n);
    g.large.clear();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (size_t i = 0; i < n; ++i)
    {
        const double x = c.x[i], y = c.y[i];
        const double reach = c.radius[i] * (1.0 + 1e-4) + 1e-9 * (std::fabs(x) + std::fabs(y)) + 1e-30;
        if (reach > kMostCells * cell)
        {
            g.large.push_back(static_cast<int>(i));
            g.x0[i] = INT_MAX; // not in the grid
            continue;
        }
        const double lx = std::floor((x - reach) / cell), hx = std::floor((x + reach) / cell);
        const double ly = std::floor((y - reach) / cell), hy = std::floor((y + reach) / cell);
        if (lx < -1e6 || ly < -1e6 || hx > 1e6 || hy > 1e6)
            return false;
        g.x0[i] = static_cast<int>(lx);
        g.x1[i] = static_cast<int>(hx);
        g.y0[i] = static_cast<int>(ly);
        g.y1[i] = static_cast<int>(hy);
        left = std::min(left, g.x0[i]);
        top = std::min(top, g.y0[i]);
        right = std::max(right, g.x1[i]);
        bottom = std::max(bottom, g.y1[i]);
    }
    g.found.clear();
    auto note = [&g](size_t i, size_t j)
    { g.found.push_back(static_cast<unsigned long long>(std::min(i, j)) << 32 | std::max(i, j)); };
    if (left <= right)
    {
        const long long columns = static_cast<long long>(right) - left + 1;
        const long long cells = columns * (static_cast<long long>(bottom) - top + 1);
        if (cells > 16 * static_cast<long long>(n) + 1024)
            return false;
        // Bodies by cell: counted, then placed.
        g.cellStart.assign(static_cast<size_t>(cells) + 1, 0);
        for (size_t i = 0; i < n; ++i)
            if (g.x0[i] != INT_MAX)
                for (int y = g.y0[i]; y <= g.y1[i]; ++y)
                    for (int x = g.x0[i]; x <= g.x1[i]; ++x)
                        ++g.cellStart[static_cast<size_t>((y - top) * columns + (x - left)) + 1];
        for (size_t k = 1; k < g.cellStart.size(); ++k)
            g.cellStart[k] += g.cellStart[k - 1];
        g.cellBodies.resize(static_cast<size_t>(g.cellStart.back()));
        std::vector<int>& fill = g.pairStart; // the cells' fill marks
        fill.assign(g.cellStart.begin(), g.cellStart.end() - 1);
        for (size_t i = 0; i < n; ++i)
            if (g.x0[i] != INT_MAX)
                for (int y = g.y0[i]; y <= g.y1[i]; ++y)
                    for (int x = g.x0[i]; x <= g.x1[i]; ++x)
                        g.cellBodies[static_cast<size_t>(
                            fill[static_cast<size_t>((y - top) * columns + (x - left))]++)] =
                            static_cast<int>(i);
        for (long long cellIndex = 0; cellIndex < cells; ++cellIndex)
        {
            const int cx = static_cast<int>(cellIndex % columns) + left;
            const int cy = static_cast<int>(cellIndex / columns) + top;
            const int begin = g.cellStart[static_cast<size_t>(cellIndex)];
            const int end = g.cellStart[static_cast<size_t>(cellIndex) + 1];
            for (int p = begin; p < end; ++p)
            {
                const size_t a = static_cast<size_t>(g.cellBodies[static_cast<size_t>(p)]);
                for (int q = p + 1; q < end; ++q)
                {
                    const size_t b = static_cast<size_t>(g.cellBodies[static_cast<size_t>(q)]);
                    if (std::max(g.x0[a], g.x0[b]) != cx || std::max(g.y0[a], g.y0[b]) != cy)
                        continue;
                    if (Qualify(std::min(a, b), std::max(a, b)))
                        note(a, b);
                }
            }
        }
    }
    // The large bodies against every other body, each pair once.
    for (size_t k = 0; k < g.large.size(); ++k)
    {
        const size_t a = static_cast<size_t>(g.large[k]);
        for (size_t b = 0; b < n; ++b)
        {
            if (b == a || (g.x0[b] == INT_MAX && b < a))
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
    g.cellStart.assign(g.pairStart.begin(), g.pairStart.end() - 1); // the fill marks
    g.pairOther.resize(g.found.size());
    for (unsigned long long pair : g.found)
        g.pairOther[static_cast<size_t>(g.cellStart[static_cast<size_t>(pair >> 32)]++)] =
            static_cast<int>(pair & 0xffffffffu);
    for (size_t i = 0; i < n; ++i)
    {
        int* first = g.pairOther.data() + g.pairStart[i];
        int* last = g.pairOther.data() + g.pairStart[i + 1];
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
