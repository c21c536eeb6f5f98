// CSSObjectBase: the root of every named signal/slot object. Each one is listed, for its lifetime and
// in construction order, in the global object list that FindSSObject searches:
//   for (CSSObjectBase* object : GetSSObjectList()) ...
// The list is made on first use and freed when the last listed object goes (made again when next
// asked for). It does not own the objects.
#pragma once

#include <list>

namespace tarn
{

class CSSObjectBase
{
public:
    CSSObjectBase();
    virtual ~CSSObjectBase();

    CSSObjectBase(const CSSObjectBase&) = delete;
    CSSObjectBase& operator=(const CSSObjectBase&) = delete;
};

std::list<CSSObjectBase*>& GetSSObjectList();

} // namespace tarn
