#include "tarn/physics/world.h"

#include "tarn/physics/body.h"
#include "tarn/physics/force.h"
#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/joint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
      myRefreshCount(0), myIndexed(0), myRemovalVisits(0), myListed(0)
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
    if (bodies.size() != myListed)
        ReadSlots();
    auto placed = mySlots.emplace(body, bodies.size());
    if (!placed.second)
        placed.first->second = kListedTwice;
    bodies.push_back(body);
    myListed = bodies.size();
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
    myFirstsOf.clear();
    myIndexed = 0;
    mySlots.clear();
    myListed = 0;
}

void World::RemoveBody(Body* body)
{
    myRemovalVisits = 0;
    if (!UnlinkBody(body))
        return;

    ErasePairsOf(body);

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

void World::ReadSlots()
{
    mySlots.clear();
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        auto placed = mySlots.emplace(bodies[i], i);
        if (!placed.second)
            placed.first->second = kListedTwice;
    }
    myListed = bodies.size();
}

bool World::UnlinkBody(Body* body)
{
    if (bodies.size() != myListed)
        ReadSlots();
    auto it = mySlots.find(body);
    if (it == mySlots.end())
        return false;
    const size_t slot = it->second;
    if (slot == kListedTwice || slot >= bodies.size() || bodies[slot] != body)
    {
        // Listed more than once, or moved from outside the world: every occurrence, walking the list.
        myRemovalVisits += bodies.size();
        const bool listed = !RemoveSwapping(bodies, [body](Body* b) { return b == body; }).empty();
        ReadSlots();
        return listed;
    }
    // Listed once: the last body moves into its slot.
    mySlots.erase(it);
    Body* moved = bodies.back();
    bodies[slot] = moved;
    bodies.pop_back();
    myListed = bodies.size();
    auto movedAt = mySlots.find(moved);
    if (slot < bodies.size() && movedAt != mySlots.end() && movedAt->second != kListedTwice)
        movedAt->second = slot;
    return true;
}

void World::Index(const CollisionPair& pair)
{
    myFirstsOf[pair.body2].push_back(pair.body1);
    ++myIndexed;
}

void World::Unindex(Body* second, Body* first)
{
    auto firsts = myFirstsOf.find(second);
    if (firsts == myFirstsOf.end())
        return;
    std::pmr::vector<Body*>& list = firsts->second;
    auto it = std::find(list.begin(), list.end(), first);
    if (it == list.end())
        return;
    *it = list.back();
    list.pop_back();
    --myIndexed;
}

void World::IndexAnew()
{
    myFirstsOf.clear();
    myIndexed = 0;
    for (const CollisionPair& pair : pairs)
        Index(pair);
    myRemovalVisits += pairs.size();
}

void World::ErasePairsOf(Body* body)
{
    // A set that changed from outside the world is indexed anew.
    if (myIndexed != pairs.size())
        IndexAnew();

    // The pairs whose first body it is stand together in the set, from the first at or after (body, null).
    CollisionPair probe;
    probe.body1 = body;
    for (auto it = pairs.lower_bound(probe); it != pairs.end();)
    {
        ++myRemovalVisits;
        if (it->body1 != body)
            break;
        Unindex(it->body2, body);
        it = pairs.erase(it);
    }

    // Those whose second body it is, through the index.
    auto firsts = myFirstsOf.find(body);
    if (firsts == myFirstsOf.end())
        return;
    probe.body2 = body;
    for (Body* first : firsts->second)
    {
        probe.body1 = first;
        auto it = pairs.find(probe);
        if (it == pairs.end())
            continue;
        ++myRemovalVisits;
        pairs.erase(it);
    }
    myIndexed -= firsts->second.size();
    myFirstsOf.erase(firsts);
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
    {
        it = pairs.insert(it, fresh);
        Index(fresh);
    }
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

namespace
{

// Cell sizes are powers of two from 2^kLeastLevel on; a body's level is the least whose cells are as
// wide as the body's widened bounding circle.
const int kLeastLevel = -100;
const int kLevels = 256;

int LevelOf(double reach)
{
    // The exponent e of 2 * reach = m * 2^e, 1/2 <= m < 1: 2 * reach < 2^e.
    const double width = 2.0 * reach;
    unsigned long long bits;
    std::memcpy(&bits, &width, sizeof bits);
    const int exponent = static_cast<int>(bits >> 52 & 0x7ff) - 1022;
    return std::min(std::max(exponent, kLeastLevel), kLeastLevel + kLevels - 1);
}

// 2^-level, exactly.
double CellsPerUnit(int level)
{
    const unsigned long long bits = static_cast<unsigned long long>(1023 - level) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return scale;
}

// The floor of v, which lies far inside the range of the type.
long long Floor(double v)
{
    const long long t = static_cast<long long>(v);
    return v < static_cast<double>(t) ? t - 1 : t;
}

// A cell number at a level that many levels up: the floor of a division by a power of two.
long long Up(long long cell, int levels)
{
    return cell >> std::min(levels, 63);
}

// Blocks of 8 x 8 cells keep their cells side by side, so that bodies near each other are near in the
// table too; the blocks are scattered over it.
int BucketOf(int level, long long x, long long y, int bits)
{
    const unsigned long long block = static_cast<unsigned long long>(x >> 3) * 0x9e3779b97f4a7c15ull +
                                     static_cast<unsigned long long>(y >> 3) * 0xc2b2ae3d27d4eb4full +
                                     static_cast<unsigned long long>(level) * 0x165667b19e3779f9ull;
    return static_cast<int>(block >> (70 - bits) << 6 |
                            static_cast<unsigned long long>((x & 7) << 3 | (y & 7)));
}

} // namespace

void World::Note(size_t a, size_t b)
{
    if (Qualify(std::min(a, b), std::max(a, b)))
        myGrid.found.push_back(static_cast<unsigned long long>(std::min(a, b)) << 32 | std::max(a, b));
}

void World::BuildTable(Table& table, const std::vector<int>& members)
{
    Grid& g = myGrid;
    bool occupied[kLevels] = {};
    size_t entries = 0;
    for (int i : members)
    {
        occupied[static_cast<size_t>(g.level[i] - kLeastLevel)] = 1;
        entries += static_cast<size_t>((g.x1[i] - g.x0[i] + 1) * (g.y1[i] - g.y0[i] + 1));
    }
    table.levels.clear();
    for (int k = 0; k < kLevels; ++k)
        if (occupied[k])
            table.levels.push_back(k + kLeastLevel);

    // Each body in the bucket of each of its cells, counted, then placed from each bucket's end, which
    // leaves the bucket's start in its count.
    table.bits = 8;
    while ((size_t(1) << table.bits) < entries)
        ++table.bits;
    const size_t buckets = size_t(1) << table.bits;
    table.bucketStart.assign(buckets + 1, 0);
    table.entryBucket.resize(entries);
    size_t e = 0;
    for (int i : members)
        for (long long y = g.y0[i]; y <= g.y1[i]; ++y)
            for (long long x = g.x0[i]; x <= g.x1[i]; ++x)
            {
                table.entryBucket[e] = BucketOf(g.level[i], x, y, table.bits);
                ++table.bucketStart[static_cast<size_t>(table.entryBucket[e++])];
            }
    for (size_t k = 1; k <= buckets; ++k)
        table.bucketStart[k] += table.bucketStart[k - 1];
    table.placed.resize(entries);
    e = 0;
    for (int i : members)
        for (long long y = g.y0[i]; y <= g.y1[i]; ++y)
            for (long long x = g.x0[i]; x <= g.x1[i]; ++x)
            {
                const int edges = (x == g.x0[i] ? kFirstColumn : 0) | (y == g.y0[i] ? kFirstRow : 0);
                table.placed[static_cast<size_t>(
                    --table.bucketStart[static_cast<size_t>(table.entryBucket[e++])])] = {
                    x, y, i, static_cast<short>(g.level[i]), static_cast<unsigned char>(edges)};
            }
}

void World::SearchTable(const Table& table, size_t a, bool above)
{
    Grid& g = myGrid;
    const int own = g.level[a];
    auto level = std::lower_bound(table.levels.begin(), table.levels.end(), above ? own + 1 : own);
    for (; level != table.levels.end(); ++level)
    {
        const int l = *level;
        const int up = l - own;
        const long long x0 = Up(g.x0[a], up), x1 = Up(g.x1[a], up);
        const long long y0 = Up(g.y0[a], up), y1 = Up(g.y1[a], up);
        for (long long y = y0; y <= y1; ++y)
            for (long long x = x0; x <= x1; ++x)
            {
                const size_t bucket = static_cast<size_t>(BucketOf(l, x, y, table.bits));
                const size_t end = static_cast<size_t>(table.bucketStart[bucket + 1]);
                for (size_t p = static_cast<size_t>(table.bucketStart[bucket]); p < end; ++p)
                {
                    const Entry& other = table.placed[p];
                    if (other.x != x || other.y != y || other.level != l)
                        continue; // another cell in the same bucket
                    // The pair is taken in the first of the two ranges' common cells: the first column
                    // and the first row of one of them or both.
                    if ((x != x0 && !(other.edges & kFirstColumn)) || (y != y0 && !(other.edges & kFirstRow)))
                        continue;
                    Note(a, static_cast<size_t>(other.body));
                }
            }
    }
}

// Square cells in levels of sizes that are powers of two, each body in the cells of the level as wide as
// it is, in hashed tables, so that neither the cost nor the tables' size hangs on where the bodies are or
// how their sizes are mixed. A body's cell range covers its bounding circle widened by a margin that
// outgrows the rounding of the exact test, so every pair that passes it shares a cell at the level of the
// larger body: bodies of one level meet in their cells, a smaller body looks for a larger one in the
// cells it covers at the larger one's level, and each pair is taken in the first of its two ranges'
// common cells. The static bodies have a table of their own, which only the moving bodies search, kept
// while the static bodies stay where they are.
bool World::SearchGrid()
{
    if (!SortByMotion())
        return false;
    Grid& g = myGrid;
    g.found.clear();
    if (g.moving.empty())
        return true; // no pair qualifies
    const bool keepFixed = FixedTableStays();
    PlaceInCells(keepFixed);
    BuildTable(g.movingTable, g.moving);
    if (!keepFixed)
        KeepFixedTable();
    PairSameLevel();
    PairAcrossLevels();
    RefreshInOrder();
    return true;
}

bool World::SortByMotion()
{
    const Candidates& c = myCandidates;
    Grid& g = myGrid;
    g.moving.clear();
    g.fixed.clear();
    for (size_t i = 0; i < c.x.size(); ++i)
    {
        if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i]) || !std::isfinite(c.radius[i]) ||
            c.radius[i] < 0.0f)
            return false;
        (c.fixed[i] ? g.fixed : g.moving).push_back(static_cast<int>(i));
    }
    return true;
}

bool World::FixedTableStays() const
{
    const Candidates& c = myCandidates;
    const Grid& g = myGrid;
    if (!g.fixedKept || g.fixed.size() != g.keptAt.size())
        return false;
    for (size_t k = 0; k < g.fixed.size(); ++k)
    {
        const size_t i = static_cast<size_t>(g.fixed[k]);
        const KeptAt& at = g.keptAt[k];
        if (at.body != g.fixed[k] || at.x != c.x[i] || at.y != c.y[i] || at.radius != c.radius[i])
            return false;
    }
    return true;
}

void World::PlaceInCells(bool keepFixed)
{
    const Candidates& c = myCandidates;
    Grid& g = myGrid;
    const size_t n = c.x.size();
    g.level.resize(n);
    g.x0.resize(n);
    g.y0.resize(n);
    g.x1.resize(n);
    g.y1.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        if (keepFixed && c.fixed[i])
            continue;
        const double x = c.x[i], y = c.y[i];
        // The margin: a part of the radius beyond the rounding of the single-precision test, the least
        // distance whose square does not vanish in it, and a part of the distance from the origin that
        // keeps cell numbers far inside their type (at most 5 * 10^11 cells from the origin).
        const double reach = c.radius[i] * (1.0 + 1e-4) + 1e-12 * (std::fabs(x) + std::fabs(y)) + 1e-22;
        const int level = LevelOf(reach);
        const double scale = CellsPerUnit(level);
        g.level[i] = level;
        g.x0[i] = Floor((x - reach) * scale);
        g.x1[i] = Floor((x + reach) * scale);
        g.y0[i] = Floor((y - reach) * scale);
        g.y1[i] = Floor((y + reach) * scale);
    }
}

void World::KeepFixedTable()
{
    const Candidates& c = myCandidates;
    Grid& g = myGrid;
    BuildTable(g.fixedTable, g.fixed);
    g.keptAt.resize(g.fixed.size());
    for (size_t k = 0; k < g.fixed.size(); ++k)
    {
        const size_t i = static_cast<size_t>(g.fixed[k]);
        g.keptAt[k] = {g.fixed[k], c.x[i], c.y[i], c.radius[i]};
    }
    g.fixedKept = true;
}

void World::PairSameLevel()
{
    // Moving bodies of one level that share a cell, taken in the first of their common cells.
    const Table& moving = myGrid.movingTable;
    for (size_t bucket = 0; bucket + 1 < moving.bucketStart.size(); ++bucket)
    {
        const size_t end = static_cast<size_t>(moving.bucketStart[bucket + 1]);
        for (size_t p = static_cast<size_t>(moving.bucketStart[bucket]); p < end; ++p)
        {
            const Entry& first = moving.placed[p];
            for (size_t q = p + 1; q < end; ++q)
            {
                const Entry& second = moving.placed[q];
                if ((first.edges | second.edges) != (kFirstColumn | kFirstRow))
                    continue;
                if (first.x != second.x || first.y != second.y || first.level != second.level)
                    continue; // another cell in the same bucket
                Note(static_cast<size_t>(first.body), static_cast<size_t>(second.body));
            }
        }
    }
}

void World::PairAcrossLevels()
{
    // Each moving body against the moving bodies above its level and the static bodies of its level
    // and above, each static body against the moving bodies above its level.
    const Grid& g = myGrid;
    for (int i : g.moving)
    {
        SearchTable(g.movingTable, static_cast<size_t>(i), true);
        SearchTable(g.fixedTable, static_cast<size_t>(i), false);
    }
    for (int i : g.fixed)
        SearchTable(g.movingTable, static_cast<size_t>(i), true);
}

void World::RefreshInOrder()
{
    // In the order of the loop over i < j: by first index (counted, then placed), then by second.
    Grid& g = myGrid;
    const size_t n = myCandidates.x.size();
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
        // Insertion sort, quick on the short lists; std::sort on long ones.
        if (last - first > 16 && !std::is_sorted(first, last))
            std::sort(first, last);
        else
            for (int* p = first + 1; p < last; ++p)
                for (int* q = p; q > first && q[-1] > q[0]; --q)
                    std::swap(q[-1], q[0]);
        for (int* p = first; p < last; ++p)
            RefreshPair(bodies[i], bodies[static_cast<size_t>(*p)]);
    }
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
        {
            Unindex(it->body2, it->body1);
            it = pairs.erase(it);
        }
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
