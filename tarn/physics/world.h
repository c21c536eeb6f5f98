// World: everything simulated together, and its step.
//
//     World world(10);                          // solver iterations per step
//     world.AddBody(body);  world.AddJoint(joint);  world.AddForce(new ForceConstant(CVector2(0, 10)));
//     world.SetCollision(2, 5, false);          // groups 2 and 5 pass through each other
//     world.Simulate(1.0f / 60.0f);
//
// A step: the pair search (every pair of bodies, not both static, whose groups collide, in the order
// of the loop over i < j; from 48 bodies on the candidates come from hashed grids of cells in levels of
// size, whose cost does not hang on where the bodies are or how their sizes are mixed), forces and
// accumulated force on the dynamic bodies, preparation of pairs then joints, the solver iterations (pairs in
// set order, then joints in list order; ContactSolver), integration of every body's position with its
// velocity plus bias velocity, and each listener's OnMove.
//
// The world owns what is added to it: RemoveAll deletes every body, joint and force (each once, even
// when added twice); the destructor deletes nothing. RemoveBody only unlinks the body, and deletes the
// joints and body-bound force fields that use it. It finds the body in the list and its pairs in the set
// without walking the others: the world keeps each body's slot in the list and an index of the set by
// second body, written with them; a list or set changed from outside is read anew when its size no
// longer matches the one the world left.
#pragma once

#include "tarn/physics/collisionpair.h"
#include "tarn/physics/contactsolver.h"
#include "tarn/utils/containers/array2d/carray2d.h"

#include <cstddef>
#include <memory_resource>
#include <set>
#include <unordered_map>
#include <vector>

namespace tarn
{

class Body;
class Force;
class IBodyListenerFactory;
class Joint;

class World
{
public:
    static const int kGroups = 32;

    explicit World(int iterations);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void SetCollision(int groupA, int groupB, bool collide);

    void AddBody(Body* body);
    void AddJoint(Joint* joint);
    void AddForce(Force* force);

    void RemoveAll();
    // Unlinks every occurrence of the body and erases its pairs; deletes the joints and
    // ForceFieldOnBody forces that use it. The body itself is not deleted. Its slot and the index of the
    // set find it and its pairs, so that a removal reads only the body's own pairs (and the pair after
    // them) besides the joint and force lists.
    void RemoveBody(Body* body);
    // Stored pairs and list entries that the last RemoveBody read, besides its lookups: the body's own
    // pairs and at most one more pair; also the whole list for a body listed twice, the whole set or list
    // when it had been changed from outside the world.
    size_t LastRemovalVisits() const { return myRemovalVisits; }
    // Unlinks every occurrence; the joint is not deleted.
    void RemoveJoint(Joint* joint);

    // The pair search of one step; Simulate calls it.
    void UpdatePairs();
    void Simulate(float dt);

    std::vector<Body*> bodies;
    std::vector<Joint*> joints; // solved in list order
    std::vector<Force*> forces; // applied in list order
    std::set<CollisionPair> pairs;
    CArray2D<int> collisionTable; // cell (a, b) non-zero: groups a and b collide
    int iterations;
    IBodyListenerFactory* listenerFactory; // borrowed; used by the scene reader

private:
    // What the pair search reads of the bodies, packed for the n^2 loop.
    struct Candidates
    {
        std::vector<float> x, y, radius;
        std::vector<int> group;
        std::vector<char> fixed;
    };
    // Whether bodies i and j pass the search's tests: not both static, groups that collide, bounding
    // circles that overlap.
    bool Qualify(size_t i, size_t j) const;
    void TestFrom(size_t i);
    // The pairs that qualify through a grid of cells, visited in the order of the loop over i < j;
    // false (nothing done) when the bodies do not fit a grid.
    bool SearchGrid();
    // Its steps, in order. The moving and the static bodies apart; false for a position or radius that
    // does not fit a grid.
    bool SortByMotion();
    // Whether the static bodies' table still holds: the same bodies where they were.
    bool FixedTableStays() const;
    // Each body's level and cell range; the static bodies' only when their table is built anew.
    void PlaceInCells(bool keepFixed);
    // The static bodies' table built, with where they were.
    void KeepFixedTable();
    // Pairs of moving bodies of one level.
    void PairSameLevel();
    // Pairs of bodies of different levels, and of moving with static bodies.
    void PairAcrossLevels();
    // The pairs found, refreshed in the order of the loop over i < j.
    void RefreshInOrder();
    void RefreshPair(Body* a, Body* b);
    // Takes the body out of the list (every occurrence, the last body moving into each freed slot);
    // false when it was not listed.
    bool UnlinkBody(Body* body);
    void ReadSlots();
    // Erases the stored pairs of the body and their index entries.
    void ErasePairsOf(Body* body);
    // The index of the stored pairs by second body: a pair's entry added or taken out, or every entry
    // made anew from the set.
    void Index(const CollisionPair& pair);
    void Unindex(Body* second, Body* first);
    void IndexAnew();

    // A body in one of its cells; edges says whether the cell is in the first column or row of the body's
    // range.
    enum
    {
        kFirstColumn = 1,
        kFirstRow = 2
    };
    struct Entry
    {
        long long x, y;
        int body;
        short level;
        unsigned char edges;
    };
    // Cells of bodies in a hashed table: the entries by bucket, and the levels that hold any.
    struct Table
    {
        std::vector<Entry> placed;
        std::vector<int> bucketStart;
        std::vector<int> entryBucket; // of each entry, in the order of the members
        std::vector<int> levels;      // ascending
        int bits = 8;                 // of a bucket number
    };
    // A static body as its table holds it.
    struct KeptAt
    {
        int body;
        float x, y, radius;
    };
    // The grid: each body's level and its cell range there; the moving and the static bodies' tables.
    struct Grid
    {
        std::vector<KeptAt> keptAt; // the static bodies of the static table, in list order
        bool fixedKept = false;
        std::vector<int> level;
        std::vector<long long> x0, y0, x1, y1; // cell ranges, inclusive
        std::vector<int> moving, fixed;        // body indices
        Table movingTable, fixedTable;
        std::vector<int> pairStart, pairOther, fill; // qualifying pairs, by first index
        std::vector<unsigned long long> found;
    };
    void BuildTable(Table& table, const std::vector<int>& members);
    // The pairs of body a with the table's bodies at its level and above, or only above.
    void SearchTable(const Table& table, size_t a, bool above);
    // Takes the pair of bodies a and b when it qualifies.
    void Note(size_t a, size_t b);

    Candidates myCandidates;
    Grid myGrid;
    ContactSolver mySolver;
    CollisionPair myFresh; // the pair being looked at
    // Where the last refreshed pair stood: bodies added in address order refresh their pairs in set
    // order, so the next pair is usually found right after it.
    std::set<CollisionPair>::iterator myNext;
    unsigned mySearch;     // number of the current pair search
    size_t myRefreshCount; // stored pairs refreshed by it
    // The indexes below take their memory from a pool of their own: mixed in among the stored pairs,
    // their nodes would slow every walk over the set.
    std::pmr::unsynchronized_pool_resource myIndexMemory;
    // The stored pairs by second body: for each body, the first bodies of the stored pairs whose second
    // body it is (its pairs as the first body stand together in the set). The world writes it with the
    // set; myIndexed counts its entries.
    std::pmr::unordered_map<Body*, std::pmr::vector<Body*>> myFirstsOf{&myIndexMemory};
    size_t myIndexed;
    size_t myRemovalVisits;
    // Where each body stands in the list, so that a removal need not look for it: its slot, or
    // kListedTwice for a body listed more than once. The world writes it with the list; a list whose
    // size is not the one the world left is read anew.
    static constexpr size_t kListedTwice = ~size_t(0);
    std::pmr::unordered_map<Body*, size_t> mySlots{&myIndexMemory};
    size_t myListed;
};

} // namespace tarn
