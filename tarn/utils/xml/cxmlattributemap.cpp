#include "tarn/utils/xml/cxmlattributemap.h"

namespace tarn
{

bool CXmlAttributeMap::HasKey(const std::string& name) const
{
    return myIndex.find(name) != myIndex.end();
}

void CXmlAttributeMap::Add(const std::string& name, const CAnyContainer& value)
{
    // Names usually come in name order (the tree builder adds them so), which the hint at the end makes
    // cheap. An entry that was there already has a position below the count.
    const std::map<std::string, int>::const_iterator entry =
        myIndex.emplace_hint(myIndex.end(), name, GetCount());
    if (entry->second != GetCount())
        return;
    myNames.push_back(entry);
    myValues.push_back(value);
}

CAnyContainer& CXmlAttributeMap::GetValue(int position)
{
    if (position < 0 || position >= GetCount())
        return Missing();
    return myValues[position];
}

CAnyContainer& CXmlAttributeMap::GetValue(const std::string& name)
{
    std::map<std::string, int>::const_iterator i = myIndex.find(name);
    if (i == myIndex.end())
        return Missing();
    return myValues[i->second];
}

// The index holds exactly the positions 0 .. count - 1, so the entry kept for a position is the one a
// walk of the index would find.
std::string CXmlAttributeMap::GetName(int position) const
{
    if (position < 0 || position >= GetCount())
        return std::string();
    return myNames[position]->first;
}

int CXmlAttributeMap::GetCount() const
{
    return static_cast<int>(myValues.size());
}

// What a read with a broken requirement gets: an empty container, emptied again on every such read so
// that a caller who wrote into it cannot leak a value to the next one.
CAnyContainer& CXmlAttributeMap::Missing()
{
    static CAnyContainer missing;
    missing = CAnyContainer();
    return missing;
}

} // namespace tarn
