// CInstanceList<T>: keeps every live object of class T in one static list, in creation order. The list
// is created when the first object joins and deleted when the last one leaves, so IsListNull() tells
// whether any object exists. T derives from CInstanceList<T> and hands its own `this` to the base:
//
//     class CThing : public CInstanceList<CThing> { public: CThing() : CInstanceList<CThing>(this) {} };
//
// (the base then never has to cast an object that is still being built or already being destroyed).
// The list holds the objects, it does not own them.
#pragma once

#include <list>

namespace tarn
{

template <class T> class CInstanceList
{
public:
    typedef std::list<T*> List;

    // The list of live objects; creates an empty one when none exists.
    static List& GetList()
    {
        if (!ourList)
            ourList = new List;
        return *ourList;
    }

    // True when no list exists (no object is alive).
    static bool IsListNull() { return ourList == nullptr; }

    CInstanceList(const CInstanceList&) = delete;
    CInstanceList& operator=(const CInstanceList&) = delete;

protected:
    explicit CInstanceList(T* self) { myEntry = GetList().insert(GetList().end(), self); }

    virtual ~CInstanceList()
    {
        ourList->erase(myEntry);
        if (ourList->empty())
        {
            delete ourList;
            ourList = nullptr;
        }
    }

private:
    typename List::iterator myEntry;
    // Constant-initialised: valid from the start of the process, also during static initialisation.
    static List* ourList;
};

template <class T> typename CInstanceList<T>::List* CInstanceList<T>::ourList = nullptr;

} // namespace tarn
