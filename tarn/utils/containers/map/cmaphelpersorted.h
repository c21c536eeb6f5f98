// CMapHelperSorted<K, V, Less>: a CMapHelper whose lists stay in ascending order of Less (a strict
// less-than on two values, default-constructed for each insertion; std::less<V> by default).
//
//     CMapHelperSorted<int, int> m;
//     m.Insert(1, 3); m.Insert(1, 1); m.Insert(1, 2);   // key 1: 1, 2, 3
//
// Insert puts the value after the last element that is less than it, so among equal values the newest
// comes first. Appending in ascending order costs one comparison.
#pragma once

#include "tarn/utils/containers/map/cmaphelper.h"

#include <functional>

namespace tarn
{

template <class K, class V, class Less = std::less<V>> class CMapHelperSorted : private CMapHelper<K, V>
{
    typedef CMapHelper<K, V> Base;

public:
    typedef typename Base::ListType ListType;

    using Base::Get;
    using Base::HasKey;
    using Base::Remove;
    using Base::RemoveKey;
    using Base::RemoveValue;

    void Insert(const K& key, const V& value)
    {
        // A key that Get created is present with an empty list: the value becomes its only element.
        ListType& list = this->myMap[key];
        Less less;
        typename ListType::iterator it = list.end();
        while (it != list.begin())
        {
            typename ListType::iterator previous = it;
            --previous;
            if (less(*previous, value))
                break;
            it = previous;
        }
        list.insert(it, value);
    }
};

} // namespace tarn
