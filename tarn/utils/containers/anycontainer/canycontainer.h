// CAnyContainer: one value of any type, with its run-time type and its text form.
//
//     CAnyContainer c(42);                        // or c = std::string("42"), c = 1.5f, ...
//     int i = CAnyContainerCast<int>(c);          // the held value when the types match exactly,
//     bool b = c.Get<bool>();                     //   else the value read back from c.ToString()
//     std::string s = CAnyContainerConvert(c, (std::string*)0);
//
// Ownership: a container built from a value owns two heap holders, a CTypedValue<T> with a copy of the
// value and a read-only CNamedValue<T> over that copy. Copying a container hands the holders over
// instead of duplicating them: the copy becomes their owner, the source joins the released list (the
// containers that own nothing) and keeps reading the value while the copy keeps it. A released container
// that still sees a value gives a copy of its own to whatever is copied or assigned from it, so a pair of
// holders never has two owners. Default-constructed containers are empty and released.
//
// Readers take the container by const reference; casting never changes ownership.
#pragma once

#include "tarn/utils/containers/anycontainer/cnamedvalue.h"
#include "tarn/utils/containers/anycontainer/ctypedvalue.h"
#include "tarn/utils/containers/anycontainer/inamedvalue.h"
#include "tarn/utils/containers/anycontainer/valuetext.h"

#include <list>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tarn
{

template <class T> class CColor;

class CAnyContainer;

template <class T> T CAnyContainerCast(const CAnyContainer& container);

// The type a value is held as: text given as a character array or pointer is held as a string.
template <class T>
using CAnyStoredType =
    std::conditional_t<IsTextCharPointer<std::decay_t<T>>, std::string, std::remove_cv_t<T>>;

// A null C text is held as the empty string.
template <class T> CAnyStoredType<T> ToStoredValue(const T& value)
{
    if constexpr (IsTextCharPointer<std::decay_t<T>>)
    {
        const char* text = value;
        return text ? std::string(text) : std::string();
    }
    else
    {
        return value;
    }
}

template <class T>
constexpr bool IsAnyContainer = std::is_same_v<std::remove_cv_t<std::remove_reference_t<T>>, CAnyContainer>;

class CAnyContainer
{
public:
    CAnyContainer();
    CAnyContainer(const CAnyContainer& other);

    template <class T, std::enable_if_t<!IsAnyContainer<T>, int> = 0>
    CAnyContainer(const T& value) : myTypedValue(nullptr), myNamedValue(nullptr)
    {
        MakeHolders(ToStoredValue(value), myTypedValue, myNamedValue);
    }

    ~CAnyContainer();

    CAnyContainer& operator=(const CAnyContainer& other);

    template <class T, std::enable_if_t<!IsAnyContainer<T>, int> = 0> CAnyContainer& operator=(const T& value)
    {
        // Build first: the value may live inside the holders that are about to go.
        ITypedValue* typed = nullptr;
        INamedValue* named = nullptr;
        MakeHolders(ToStoredValue(value), typed, named);
        ReleaseHolders();
        myTypedValue = typed;
        myNamedValue = named;
        return *this;
    }

    // The descriptor of the held value's type; that of void when empty.
    const std::type_info& GetType() const;
    // The held type's run-time name; "" when empty.
    std::string GetTypeName() const;
    // The held value as the default output stream prints it; "" when empty.
    std::string ToString() const;

    template <class T> T Get() const { return CAnyContainerCast<T>(*this); }

    // Writes ToString(). Found only for containers themselves: a free operator would also take any
    // engine type through the converting constructor, and printing such a value would recurse.
    friend std::ostream& operator<<(std::ostream& out, const CAnyContainer& container)
    {
        return out << container.ToString();
    }

    bool IsReleased() const;
    void MarkReleased() const;
    void UnmarkReleased() const;

private:
    template <class T> friend T CAnyContainerCast(const CAnyContainer& container);

    template <class T> static void MakeHolders(const T& value, ITypedValue*& typed, INamedValue*& named)
    {
        CTypedValue<T>* holder = new CTypedValue<T>(value);
        typed = holder;
        named = holder->MakeView();
    }

    // Gives up the current holders: deletes them when this container owns them, otherwise only leaves
    // the released list. Both pointers are null afterwards.
    void ReleaseHolders();

    // The addresses of the containers that own nothing. Never destroyed, so that containers torn down
    // by other exit-time destructors still find it.
    static std::list<const CAnyContainer*>& myReleasedList();

    ITypedValue* myTypedValue;
    INamedValue* myNamedValue;
};

// Reading a value from text for a cast whose types do not match. A type the text cannot fill gives its
// zero or default value.
template <class T, class = void> struct CAnyTextCast
{
    static T Cast(const std::string& text)
    {
        T value{};
        ValueFromText(text, value);
        return value;
    }
};

// Colours are not read from text: anything but a held colour casts to opaque black.
template <class C> struct CAnyTextCast<CColor<C>, void>
{
    static CColor<C> Cast(const std::string&) { return CColor<C>(0, 0, 0, 255); }
};

template <class T> T CAnyContainerCast(const CAnyContainer& container)
{
    if (container.myTypedValue && container.GetType() == typeid(T))
        return static_cast<const CTypedValue<T>*>(container.myTypedValue)->GetValue();
    return CAnyTextCast<T>::Cast(container.ToString());
}

// The pointer only selects T (callers pass a null pointer); it is never read.
template <class T> T CAnyContainerConvert(const CAnyContainer& container, T*)
{
    return CAnyContainerCast<T>(container);
}

} // namespace tarn
