#include "tarn/utils/xml/cxmlattributemap.h"

namespace tarn
{

bool CXmlAttributeMap::HasKey(const std::string& name) const
{
    return myIndex.find(name) != myIndex.end();
}

void CXmlAttributeMap::Add(const std::string& name, const CAnyContainer& value)
{
    if (HasKey(name))
        return;
    myIndex[name] = GetCount();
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

std::string CXmlAttributeMap::GetName(int position) const
{
    for (std::map<std::string, int>::const_iterator i = myIndex.begin(); i != myIndex.end(); ++i)
        if (i->second == position)
            return i->first;
    return std::string();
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
