// The steps that the self-tests of CMapHelper and CMapHelperSorted share: the same inserts, inspections
// and removals on a map from int to test objects and on a map from int to int.
#pragma once

#include "tarn/selftest/testassert.h"

#include <vector>

namespace tarn
{
namespace test
{

class CMapTestObject
{
public:
    explicit CMapTestObject(int value) : myValue(value) {}
    int GetValue() const { return myValue; }

private:
    int myValue;
};

// Orders pointers by the objects' values.
struct CMapTestObjectLess
{
    bool operator()(const CMapTestObject* a, const CMapTestObject* b) const
    {
        return a->GetValue() < b->GetValue();
    }
};

// The values under the key, walked from beginning to end; none when the key is missing (Get would make it).
template <class Map> std::vector<int> InspectObjects(Map& map, int key)
{
    std::vector<int> values;
    if (map.HasKey(key))
        for (const CMapTestObject* object : map.Get(key))
            values.push_back(object->GetValue());
    return values;
}

template <class Map> std::vector<int> InspectNumbers(Map& map, int key)
{
    std::vector<int> values;
    if (map.HasKey(key))
        for (int value : map.Get(key))
            values.push_back(value);
    return values;
}

typedef std::vector<int> Values;

// Steps 1 to 5 on the object map: A, B and C hold 1, 0 and 3.
template <class Map> int RunObjectMapSteps()
{
    CMapTestObject a(1);
    CMapTestObject b(0);
    CMapTestObject c(3);
    Map map;
    map.Insert(1, &a);
    map.Insert(2, &b);
    map.Insert(1, &c);
    const Values one = InspectObjects(map, 1);
    const Values two = InspectObjects(map, 2);
    tarn_test_assert(one == Values({1, 3}));
    tarn_test_assert(two == Values({0}));

    map.Remove(1, &a);
    const Values withoutA = InspectObjects(map, 1);
    tarn_test_assert(withoutA == Values({3}));
    map.Remove(1, &b);
    const Values bNotThere = InspectObjects(map, 1);
    const Values bStays = InspectObjects(map, 2);
    tarn_test_assert(bNotThere == Values({3}));
    tarn_test_assert(bStays == Values({0}));
    map.Remove(1, &c);
    const bool hasOne = map.HasKey(1);
    tarn_test_assert(!hasOne);
    map.Remove(2, &b);
    const bool hasTwo = map.HasKey(2);
    tarn_test_assert(!hasTwo);

    map.Remove(2, &b);
    map.Remove(1, &a);
    map.Remove(2, &c);
    tarn_test_assert(!map.HasKey(1) && !map.HasKey(2));
    return 0;
}

// Step 6 on the number map; expected is key 1's list after the five inserts.
template <class Map> int RunNumberMapSteps(const Values& expected)
{
    Map map;
    const Values inserted = {1, 2, 3, 5, 4};
    for (int v : inserted)
        map.Insert(1, v);
    const Values first = InspectNumbers(map, 1);
    tarn_test_assert(first == expected);
    map.RemoveKey(1);
    const bool keptKey = map.HasKey(1);
    tarn_test_assert(!keptKey);
    for (int v : inserted)
        map.Insert(1, v);
    for (int v = 1; v <= 5; ++v)
    {
        map.RemoveValue(v);
        const Values left = InspectNumbers(map, 1);
        tarn_test_equal(size_t(5 - v), left.size());
    }
    tarn_test_assert(!map.HasKey(1));
    return 0;
}

} // namespace test
} // namespace tarn
