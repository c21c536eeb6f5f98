// Per-type registry of smart-pointer references. CSmartPtrRegistry<T>::GetSingletonPtr() is the one
// registry for pointee type T: created on first use, never deleted, so smart pointers released during
// exit still find it. For every object address it lists the reference objects registered for it, in
// registration order; when the last one goes, the registry deletes the object (a plain delete through
// a T pointer). The registry owns no references, only the objects whose last reference it removed.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <list>
#include <map>

namespace tarn {

template <class T>
class CSmartPtrReference;

template <class T>
class CSmartPtrRegistry : public CStaticSingleton<CSmartPtrRegistry<T>>
{
public:
    typedef CSmartPtrReference<T> Reference;

    CSmartPtrRegistry() {}

    // Appends the reference to the object's list; the object's key is created when missing.
    void AddReference(T* object, Reference* reference) { myReferences[object].push_back(reference); }

    // Removes every entry equal to the reference from the object's list, erasing the key once the list is
    // empty; then deletes the object when it has no key any more and is not null.
    void RemoveReference(T* object, Reference* reference)
    {
        typename Map::iterator it = myReferences.find(object);
        if (it != myReferences.end())
        {
            it->second.remove(reference);
            if (it->second.empty())
                myReferences.erase(it);
        }
        // No iterator is held across the delete: the object's destructor may release smart pointers of
        // the same type and so re-enter this registry.
        if (object && myReferences.find(object) == myReferences.end())
            delete object;
    }

    // Number of references registered for the address (0 when it is not a key).
    int CountReferences(const T* object) const
    {
        typename Map::const_iterator it = myReferences.find(const_cast<T*>(object));
        return it == myReferences.end() ? 0 : static_cast<int>(it->second.size());
    }

    // True when no address has a reference registered.
    bool IsEmpty() const { return myReferences.empty(); }

private:
    typedef std::map<T*, std::list<Reference*>> Map;
    Map myReferences;
};

} // namespace tarn
