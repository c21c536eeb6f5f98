// Per-type registry of smart-pointer references. CSmartPtrRegistry<T>::GetSingletonPtr() is the one
// registry for pointee type T: created on first use, never deleted, so smart pointers released during
// exit still find it. For every object address it lists the reference objects registered for it, in
// registration order; when the last one goes, the registry deletes the object (a plain delete through
// a T pointer). The registry owns no references, only the objects whose last reference it removed.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/utils/containers/map/cmaphelper.h"

namespace tarn
{

template <class T> class CSmartPtrReference;

template <class T>
class CSmartPtrRegistry : public CStaticSingleton<CSmartPtrRegistry<T>>,
                          private CMapHelper<T*, CSmartPtrReference<T>*>
{
public:
    typedef CSmartPtrReference<T> Reference;

    CSmartPtrRegistry() {}

    // Appends the reference to the object's list; the object's key is created when missing.
    void AddReference(T* object, Reference* reference) { this->Insert(object, reference); }

    // Removes every entry equal to the reference from the object's list, erasing the key once the list is
    // empty; then deletes the object when it has no key any more and is not null.
    void RemoveReference(T* object, Reference* reference)
    {
        this->Remove(object, reference);
        // No iterator is held across the delete: the object's destructor may release smart pointers of
        // the same type and so re-enter this registry.
        if (object && !this->HasKey(object))
            delete object;
    }

    // Number of references registered for the address (0 when it is not a key).
    int CountReferences(const T* object) const
    {
        auto it = this->myMap.find(const_cast<T*>(object));
        return it == this->myMap.end() ? 0 : static_cast<int>(it->second.size());
    }

    // True when no address has a reference registered.
    bool IsEmpty() const { return this->myMap.empty(); }
};

} // namespace tarn
