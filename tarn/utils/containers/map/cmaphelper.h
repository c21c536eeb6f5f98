// CMapHelper<K, V>: a map from each key to a list of values.
//
//     CMapHelper<int, int> m;
//     m.Insert(1, 10);       // appends to key 1's list, creating the key
//     m.Remove(1, 10);       // erases every 10 under key 1; the key goes when its list is empty
//     m.RemoveValue(10);     // the same under every key
//     m.Get(2);              // key 2's list by reference; a missing key is created with an empty list
//
// Keys are kept in K's less-than order. The map owns its lists; the values are stored by copy.
#pragma once

#include <list>
#include <map>

namespace tarn
{

template <class K, class V> class CMapHelper
{
public:
    typedef std::list<V> ListType;

    CMapHelper() {}

    bool HasKey(const K& key) const { return myMap.find(key) != myMap.end(); }

    ListType& Get(const K& key) { return myMap[key]; }

    void Insert(const K& key, const V& value) { myMap[key].push_back(value); }

    void Remove(const K& key, const V& value)
    {
        typename MapType::iterator it = myMap.find(key);
        if (it == myMap.end())
            return;
        it->second.remove(value);
        if (it->second.empty())
            myMap.erase(it);
    }

    void RemoveKey(const K& key) { myMap.erase(key); }

    void RemoveValue(const V& value)
    {
        for (typename MapType::iterator it = myMap.begin(); it != myMap.end();)
        {
            it->second.remove(value);
            if (it->second.empty())
                it = myMap.erase(it);
            else
                ++it;
        }
    }

protected:
    typedef std::map<K, ListType> MapType;
    MapType myMap;
};

} // namespace tarn
