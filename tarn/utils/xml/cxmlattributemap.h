// The attributes of one XML element: values in insertion order (a value's position is its index) and an
// index from name to position. A name is added once; adding it again changes nothing.
//   map.Add("x", CAnyContainer(1)); map.HasKey("x"); map.GetValue("x"); map.GetName(0) -> "x"
// The map owns its values (CAnyContainer copies take the value over from the container given to Add).
// Each position also keeps its entry of the index, so the name at a position is found without a walk.
#pragma once

#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <map>
#include <string>
#include <vector>

namespace tarn
{

class CXmlAttributeMap
{
public:
    CXmlAttributeMap() = default;
    // The positions point into the map's own index, so a map is not copied.
    CXmlAttributeMap(const CXmlAttributeMap&) = delete;
    CXmlAttributeMap& operator=(const CXmlAttributeMap&) = delete;

    bool HasKey(const std::string& name) const;

    // Appends the value under the name; a name already present keeps its old value.
    void Add(const std::string& name, const CAnyContainer& value);

    // Value at a position, or by name. Out of range or unknown: an empty container.
    CAnyContainer& GetValue(int position);
    CAnyContainer& GetValue(const std::string& name);

    // Name of the attribute at a position; empty when no attribute has it.
    std::string GetName(int position) const;

    int GetCount() const;

private:
    static CAnyContainer& Missing();

    std::vector<CAnyContainer> myValues;
    std::map<std::string, int> myIndex;
    std::vector<std::map<std::string, int>::const_iterator> myNames; // the index entry of each position
};

} // namespace tarn
