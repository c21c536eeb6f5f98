// CAnyContainer: one value of any type, with its run-time type and its text form.
//
//     CAnyContainer c(42);                        // or c = std::string("42"), c = 1.5f, ...
//     int i = CAnyContainerCast<int>(c);          // the held value when the types match exactly,
//     bool b = c.Get<bool>();                     //   else the value read back from c.ToString()
//     std::string s = CAnyContainerConvert(c, (std::string*)0);
//
// Ownership: a container built from a value makes two heap holders, a CTypedValue<T> with a copy of the
// value and a read-only CNamedValue<T> over that copy. Copying a container never copies the value: the
// holders are shared by every container that sees them and go with the last of them, so a container
// whose value went to a copy reads it safely for as long as it lives. Who counts as the owner is kept
// apart, in the released list (the containers that own nothing, looked up in constant time): a copy
// becomes the owner and its source joins the list. Default-constructed containers are empty and released.
//
// Readers take the container by const reference; casting never changes ownership.
#pragma once

#include "tarn/utils/containers/anycontainer/cnamedvalue.h"
#include "tarn/utils/containers/anycontainer/ctypedvalue.h"
#include "tarn/utils/containers/anycontainer/inamedvalue.h"
#include "tarn/utils/containers/anycontainer/valuetext.h"

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>

namespace tarn
{

template <class T> class CColor;

class CAnyContainer;

template <class T> T CAnyContainerCast(const CAnyContainer& container);

// The type a value is held as: text given as a character array or pointer is held as a string.
template <class T>
using CAnyStoredType =
    std::conditional_t<kIsTextCharPointer<std::decay_t<T>>, std::string, std::remove_cv_t<T>>;

// A null C text is held as the empty string.
template <class T> CAnyStoredType<T> ToStoredValue(const T& value)
{
    if constexpr (kIsTextCharPointer<std::decay_t<T>>)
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
constexpr bool kIsAnyContainer = std::is_same_v<std::remove_cv_t<std::remove_reference_t<T>>, CAnyContainer>;

class CAnyContainer
{
public:
    CAnyContainer();
    CAnyContainer(const CAnyContainer& other);

    template <class T, std::enable_if_t<!kIsAnyContainer<T>, int> = 0>
    CAnyContainer(const T& value) : myHolders(MakeHolders(ToStoredValue(value)))
    {
    }

    ~CAnyContainer();

    CAnyContainer& operator=(const CAnyContainer& other);

    template <class T, std::enable_if_t<!kIsAnyContainer<T>, int> = 0>
    CAnyContainer& operator=(const T& value)
    {
        // Build first: the value may live inside the holders that are about to go.
        std::shared_ptr<const CAnyHolders> holders = MakeHolders(ToStoredValue(value));
        ReleaseHolders();
        myHolders = std::move(holders);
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

    // The typed value and the read-only view over the value inside it; the typed value goes first.
    struct CAnyHolders
    {
        std::unique_ptr<INamedValue> myNamedValue;
        std::unique_ptr<ITypedValue> myTypedValue;
    };

    template <class T> static std::shared_ptr<const CAnyHolders> MakeHolders(const T& value)
    {
        auto typed = std::make_unique<CTypedValue<T>>(value);
        auto holders = std::make_shared<CAnyHolders>();
        holders->myNamedValue = typed->MakeView();
        holders->myTypedValue = std::move(typed);
        return holders;
    }

    // Gives up the current holders (they go when no other container sees them) and leaves the released
    // list.
    void ReleaseHolders();

    const ITypedValue* TypedValue() const { return myHolders ? myHolders->myTypedValue.get() : nullptr; }

    // The addresses of the containers that own nothing. Never destroyed, so that containers torn down
    // by other exit-time destructors still find it.
    static std::unordered_set<const CAnyContainer*>& ReleasedList();

    std::shared_ptr<const CAnyHolders> myHolders;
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
    const ITypedValue* typed = container.TypedValue();
    if (typed && typed->GetType() == typeid(T))
        return static_cast<const CTypedValue<T>*>(typed)->GetValue();
    return CAnyTextCast<T>::Cast(container.ToString());
}

// The pointer only selects T (callers pass a null pointer); it is never read.
template <class T> T CAnyContainerConvert(const CAnyContainer& container, T*)
{
    return CAnyContainerCast<T>(container);
}

} // namespace tarn
