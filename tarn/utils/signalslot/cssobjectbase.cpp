#include "tarn/utils/signalslot/cssobjectbase.h"

namespace tarn
{

namespace
{

// Constant-initialised, so objects made by other files' static initialisers find it.
std::list<CSSObjectBase*>* s_objects = nullptr;

} // namespace

std::list<CSSObjectBase*>& GetSSObjectList()
{
    if (!s_objects)
        s_objects = new std::list<CSSObjectBase*>;
    return *s_objects;
}

CSSObjectBase::CSSObjectBase()
{
    GetSSObjectList().push_back(this);
}

CSSObjectBase::~CSSObjectBase()
{
    if (!s_objects)
        return;
    s_objects->remove(this);
    if (s_objects->empty())
    {
        delete s_objects;
        s_objects = nullptr;
    }
}

} // namespace tarn
