// Singleton templates. A class T derives from one of them, instantiated on itself, and is reached through
// T::GetSingletonPtr(), which builds the one instance with `new T` on first use.
//   CStaticSingleton<T>: plain static pointer; nobody deletes the instance unless Delete() is called.
//   CSingleton<T>:       static owning holder; Delete() empties it, and process exit deletes what is left.
// Both are usable from any static initialiser: the pointer is zero-initialised, and the holder has a
// constexpr constructor, so it is empty before any dynamic initialiser runs and is never reset by one.
#pragma once

#include <memory>

namespace tarn
{

template <class T> class CStaticSingleton
{
public:
    virtual ~CStaticSingleton() {}

    static T* GetSingletonPtr()
    {
        if (!ourInstance)
            ourInstance = new T;
        return ourInstance;
    }

    static void Delete()
    {
        delete ourInstance;
        ourInstance = nullptr;
    }

    // Whether the instance exists now, without creating it.
    static bool HasInstance() { return ourInstance != nullptr; }

protected:
    CStaticSingleton() {}

private:
    static T* ourInstance;
};

template <class T> T* CStaticSingleton<T>::ourInstance = nullptr;

template <class T> class CSingleton
{
public:
    virtual ~CSingleton() {}

    static T* GetSingletonPtr()
    {
        if (!ourHolder)
            ourHolder.reset(new T);
        return ourHolder.get();
    }

    static void Delete() { ourHolder.reset(); }

protected:
    CSingleton() {}

private:
    static std::unique_ptr<T> ourHolder;
};

// std::unique_ptr's default constructor is constexpr: constant initialisation, no dynamic initialiser.
template <class T> std::unique_ptr<T> CSingleton<T>::ourHolder;

} // namespace tarn
