// CSmartPtr<T>: the engine's shared pointer. Every smart pointer owns one small CSmartPtrReference of its
// own, which registers itself under the object's address in CSmartPtrRegistry<T>; the object is deleted
// when the last reference for its address goes. Smart pointers built separately from the same raw
// pointer therefore share the object. Share an object through one pointee type only (a base-type and a
// derived-type smart pointer would each delete it), and give T a virtual destructor when the objects are
// of derived classes.
//
//     CSmartPtr<ITimeSource> source(new CFakeSource);   // takes the object
//     CSmartPtr<ITimeSource> other = source;             // shares it
//     source.Release();                                  // other still holds it
//     if (other.IsValid()) other->GetTime();
#pragma once

#include "tarn/debug/cassert.h"
#include "tarn/utils/smartptr/csmartptrregistry.h"

namespace tarn
{

// One smart pointer's registration of an object address; owned by exactly one CSmartPtr.
template <class T> class CSmartPtrReference
{
public:
    explicit CSmartPtrReference(T* pointer) : myPointer(nullptr)
    {
        CSmartPtrRegistry<T>::GetSingletonPtr()->AddReference(pointer, this);
        myPointer = pointer;
    }

    ~CSmartPtrReference()
    {
        CSmartPtrRegistry<T>::GetSingletonPtr()->RemoveReference(myPointer, this);
        myPointer = nullptr;
    }

    CSmartPtrReference(const CSmartPtrReference&) = delete;
    CSmartPtrReference& operator=(const CSmartPtrReference&) = delete;

    T* Get() const { return myPointer; }

private:
    T* myPointer;
};

template <class T> class CSmartPtr
{
public:
    // Empty: no reference at all.
    CSmartPtr() : myReference(nullptr) {}

    // Takes (or joins) the object; a null pointer gives a reference on the null address.
    explicit CSmartPtr(T* pointer) : myReference(new CSmartPtrReference<T>(pointer)) {}

    CSmartPtr(const CSmartPtr& other) : myReference(new CSmartPtrReference<T>(other.Get())) {}

    ~CSmartPtr() { Release(); }

    // Drops this pointer's reference; the object goes when it was the last one.
    void Release()
    {
        CSmartPtrReference<T>* doomed = myReference;
        myReference = nullptr;
        delete doomed;
    }

    CSmartPtr& operator=(T* pointer)
    {
        if (pointer == Get())
            return *this;
        Release();
        myReference = new CSmartPtrReference<T>(pointer);
        return *this;
    }

    CSmartPtr& operator=(const CSmartPtr& other)
    {
        T* pointer = other.Get();
        if (pointer == Get())
            return *this;
        Release();
        myReference = new CSmartPtrReference<T>(pointer);
        return *this;
    }

    T* Get() const { return myReference ? myReference->Get() : nullptr; }
    T* operator->() const { return Get(); }

    bool IsNull() const { return Get() == nullptr; }
    bool IsValid() const { return !IsNull(); }

    bool operator==(const T* pointer) const { return Get() == pointer; }
    bool operator==(const CSmartPtr& other) const { return Get() == other.Get(); }

    // Only 0 is meaningful: "== 0" asks for null, "!= 0" for a held object.
    bool operator==(int i) const
    {
        tarn_assert(i == 0).tarn_value(i);
        return IsNull();
    }
    bool operator!=(int i) const
    {
        tarn_assert(i == 0).tarn_value(i);
        return IsValid();
    }

private:
    CSmartPtrReference<T>* myReference;
};

} // namespace tarn
