/*
 * Runs CMapHelper and CMapHelperSorted, which keep a list of values per key, through tables of
 * operations and compares the lists that result. Each table row is a script of Op entries:
 * RunCases plays it on a fresh map through Apply, then renders keys 1 to 3 as text. The plain map
 * appends values in insertion order, while the sorted one keeps them ascending by its comparator.
 * Both drop a key once a removal empties its list, yet Get on an absent key creates an empty one,
 * so asking about a key can change the map.
 */
#include "tarn/utils/containers/map/cmaphelper.h"
#include "tarn/utils/containers/map/cmaphelpersorted.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

// An empty list gives "{ }", which keeps a present but empty key distinct from the "-" of an
// absent one.
std::string Text(const std::list<int>& values)
{
    std::ostringstream out;
    out << "{";
    for (int v : values)
        out << " " << v;
    out << " }";
    return out.str();
}

// The value is ignored for RemoveKey and Get, and the key for RemoveValue; the tables put 0 there.
struct Op
{
    enum Kind
    {
        Insert,
        Remove,
        RemoveKey,
        RemoveValue,
        Get
    } kind;
    int key;
    int value;
};

template <class Map> void Apply(Map& map, const std::vector<Op>& ops)
{
    for (const Op& op : ops)
    {
        switch (op.kind)
        {
        case Op::Insert:
            map.Insert(op.key, op.value);
            break;
        case Op::Remove:
            map.Remove(op.key, op.value);
            break;
        case Op::RemoveKey:
            map.RemoveKey(op.key);
            break;
        case Op::RemoveValue:
            map.RemoveValue(op.value);
            break;
        case Op::Get:
            // The returned list is dropped; the call matters because it creates the key when it is
            // absent.
            map.Get(op.key);
            break;
        }
    }
}

// After the operations, each key of 1 .. 3 is expected present with the given list, or absent ("-").
struct Case
{
    const char* what;
    std::vector<Op> ops;
    // Needs three entries, as RunCases indexes it with key - 1 for keys 1 to 3.
    std::vector<std::string> keys; // for keys 1, 2, 3
};

template <class Map> void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        Map map;
        Apply(map, c.ops);
        for (int key = 1; key <= 3; ++key)
        {
            const std::string& expected = c.keys[key - 1];
            // HasKey has to come first, since Get alone would create the key and turn an expected
            // "-" into "{ }".
            std::string got = map.HasKey(key) ? Text(map.Get(key)) : "-";
            EXPECT_EQ(got, expected) << c.what << ", key " << key << ": expected " << expected << ", got "
                                     << got;
        }
    }
}

// Short names keep each script in the tables below on a line or two.
const Op::Kind I = Op::Insert, R = Op::Remove, RK = Op::RemoveKey, RV = Op::RemoveValue, G = Op::Get;

} // namespace

TEST(MapHelper, Operations)
{
    // Duplicates are kept on insert, and Remove takes out all equal ones: 4, 7, 4 without 4 leaves
    // { 7 }. Removing an absent key or value has no effect.
    RunCases<CMapHelper<int, int>>({
        {"inserts append per key", {{I, 1, 1}, {I, 1, 3}, {I, 2, 2}}, {"{ 1 3 }", "{ 2 }", "-"}},
        {"unsorted append", {{I, 1, 5}, {I, 1, 4}, {I, 1, 5}}, {"{ 5 4 5 }", "-", "-"}},
        {"removing the last values erases the key",
         {{I, 1, 1}, {I, 1, 3}, {I, 2, 2}, {R, 1, 1}, {R, 1, 3}},
         {"-", "{ 2 }", "-"}},
        {"remove erases every equal value",
         {{I, 1, 4}, {I, 1, 7}, {I, 1, 4}, {R, 1, 4}},
         {"{ 7 }", "-", "-"}},
        {"remove on a missing key or value changes nothing",
         {{I, 1, 4}, {R, 2, 4}, {R, 1, 9}},
         {"{ 4 }", "-", "-"}},
        {"get creates an empty key", {{G, 3, 0}}, {"-", "-", "{ }"}},
        {"remove key takes the whole list",
         {{I, 1, 1}, {I, 1, 2}, {I, 2, 1}, {RK, 1, 0}, {RK, 3, 0}},
         {"-", "{ 1 }", "-"}},
        {"remove value under every key",
         {{I, 1, 1}, {I, 1, 2}, {I, 2, 2}, {I, 3, 3}, {G, 3, 0}, {RV, 0, 2}},
         {"{ 1 }", "-", "{ 3 }"}},
        {"remove value erases keys left empty, even one that Get created",
         {{G, 1, 0}, {I, 2, 5}, {RV, 0, 5}},
         {"-", "-", "-"}},
    });
}

TEST(MapHelperSorted, Operations)
{
    // The scripts insert at the front, middle and end of a list, and into a list that exists but
    // is empty.
    RunCases<CMapHelperSorted<int, int>>({
        {"lists stay ascending",
         {{I, 1, 1}, {I, 1, 2}, {I, 1, 3}, {I, 1, 5}, {I, 1, 4}},
         {"{ 1 2 3 4 5 }", "-", "-"}},
        {"a smaller value goes first",
         {{I, 1, 1}, {I, 1, 2}, {I, 1, 3}, {I, 1, 0}},
         {"{ 0 1 2 3 }", "-", "-"}},
        {"descending inserts", {{I, 2, 9}, {I, 2, 7}, {I, 2, 8}}, {"-", "{ 7 8 9 }", "-"}},
        {"removing the last values erases the key",
         {{I, 1, 1}, {I, 1, 3}, {I, 2, 2}, {R, 1, 1}, {R, 1, 3}},
         {"-", "{ 2 }", "-"}},
        {"remove value under every key",
         {{I, 1, 2}, {I, 1, 1}, {I, 2, 2}, {I, 3, 3}, {RV, 0, 2}},
         {"{ 1 }", "-", "{ 3 }"}},
        {"get creates an empty key", {{G, 2, 0}}, {"-", "{ }", "-"}},
        {"insert under a key that Get left empty stores the value",
         {{G, 1, 0}, {I, 1, 6}},
         {"{ 6 }", "-", "-"}},
    });
}

namespace
{

struct Listener
{
    int priority;
    int id;
};

// Strictly less, so two listeners of equal priority are equivalent in order even though their
// pointers differ.
struct ByPriority
{
    bool operator()(const Listener* a, const Listener* b) const { return a->priority < b->priority; }
};

} // namespace

TEST(MapHelperSorted, EqualValuesPutTheNewestFirst)
{
    // Among equal priorities the newest listener comes first; the comparator orders by pointee.
    Listener a{10, 1}, b{15, 2}, c{5, 3}, d{10, 4}, e{15, 5};
    CMapHelperSorted<int, Listener*, ByPriority> map;
    // Each insert goes before the first element that is not smaller. The ids grow as 1; 1 2; 3 1
    // 2; then d (10) lands before a: 3 4 1 2; then e (15) before b: 3 4 1 5 2.
    for (Listener* l : {&a, &b, &c, &d, &e})
        map.Insert(0, l);
    std::vector<int> ids;
    for (Listener* l : map.Get(0))
        ids.push_back(l->id);
    const std::vector<int> expected = {3, 4, 1, 5, 2};
    EXPECT_EQ(ids, expected);

    // Listener a has the same priority as d and must stay, so removal cannot go by the comparator.
    map.Remove(0, &d);
    ids.clear();
    for (Listener* l : map.Get(0))
        ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 5, 2})) << "remove compares the values themselves";
}
