// IGenericEvent: the callable inside a slot. A holder binds one function (a member function with its
// object, or a free function) and answers only calls with that function's number of arguments; the
// arguments arrive as CAnyContainer values and are cast to the parameter types.
//   IGenericEvent* e = MakeGenericEvent(&window, &CWindow::OnResize);   // cgenericevent.h
//   e->Call(CAnyContainer(640), CAnyContainer(480));
// A holder owns nothing: the bound object stays its creator's. A slot owns its holder.
#pragma once

#include <typeinfo>

namespace tarn
{

class CAnyContainer;
class ISSObject;

class IGenericEvent
{
public:
    explicit IGenericEvent(int argument_count = 0) : myArgumentCount(argument_count) {}
    virtual ~IGenericEvent() {}

    // Each form does nothing unless the bound function takes that many arguments.
    virtual void Call(const CAnyContainer& a, const CAnyContainer& b)
    {
        (void)a;
        (void)b;
    }
    virtual void Call(const CAnyContainer& a) { (void)a; }
    virtual void Call() {}

    // One identity per holder instantiation.
    virtual const std::type_info& GetType() const = 0;

    // The bound object's address, for identity only; null for free functions and unbound holders.
    virtual const void* GetObject() const = 0;
    // Binds the holder to a named object of its own class (checked), or unbinds it with null. Holders
    // of free functions, and objects of another class, leave the holder as it was.
    virtual void SetObject(ISSObject* object) { (void)object; }
    // The bound object as a named object, when its class is one; otherwise null.
    virtual ISSObject* GetSSObject() const { return nullptr; }

    // Same instantiation and same function; the objects are not compared.
    virtual bool Equals(const IGenericEvent* other) const = 0;
    // A new holder of the same function and object; the caller owns it.
    virtual IGenericEvent* Clone() const = 0;

    int GetArgumentCount() const { return myArgumentCount; }

private:
    int myArgumentCount;
};

} // namespace tarn
