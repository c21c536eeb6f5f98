// CWeightedVector<T>: values with integer weights laid end to end on a line from 0 to the total weight.
//
//     CWeightedVector<std::string> v;
//     v.Add("a", 5); v.Add("b", 1);                  // "a" covers 0 .. 4, "b" covers 5
//     CWeightedVector<std::string>::iterator it = v.Find(5);
//     if (it != v.end()) { it->first.weight = 3; v.Recalculate(); }
//
// Entries are kept in an ordered map keyed by {start, weight} and ordered by start alone; the map owns
// copies of the values. The weight (and, through Recalculate, the start) of an entry may be changed in
// place through an iterator; call Recalculate afterwards to lay the entries out again.
#pragma once

#include <map>

namespace tarn
{

template <class T> class CWeightedVector
{
public:
    struct CKey
    {
        // Changing these in place keeps the map's order: Recalculate rewrites the starts in map order.
        mutable int start;
        mutable int weight;
    };

    struct CKeyLess
    {
        bool operator()(const CKey& a, const CKey& b) const { return a.start < b.start; }
    };

    typedef std::map<CKey, T, CKeyLess> MapType;
    typedef typename MapType::iterator iterator;
    typedef typename MapType::const_iterator const_iterator;

    CWeightedVector() : myTotal(0) {}

    // The entry starts at the current total, which then grows by the weight. A start that another entry
    // already has (only after weights of 0 or less) stores nothing, but the total still grows.
    void Add(const T& value, int weight)
    {
        CKey key = {myTotal, weight};
        myTotal += weight;
        myEntries.insert(typename MapType::value_type(key, value));
    }

    // The first entry, in start order, with start <= position < start + weight; end() when none covers it.
    iterator Find(int position)
    {
        for (iterator it = myEntries.begin(); it != myEntries.end(); ++it)
            if (it->first.start <= position &&
                static_cast<long long>(position) < static_cast<long long>(it->first.start) + it->first.weight)
                return it;
        return myEntries.end();
    }

    // Lays the entries out again in map order from 0 and sums the total.
    void Recalculate()
    {
        myTotal = 0;
        for (iterator it = myEntries.begin(); it != myEntries.end(); ++it)
        {
            it->first.start = myTotal;
            myTotal += it->first.weight;
        }
    }

    void Clear()
    {
        myEntries.clear();
        myTotal = 0;
    }

    int GetTotal() const { return myTotal; }

    iterator begin() { return myEntries.begin(); }
    iterator end() { return myEntries.end(); }
    const_iterator begin() const { return myEntries.begin(); }
    const_iterator end() const { return myEntries.end(); }

private:
    MapType myEntries;
    int myTotal;
};

} // namespace tarn
