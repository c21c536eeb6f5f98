// CSlotClassInfo<T>: what the slot system knows of class T: the name it registered its slots under and
// whether it registered any. Made on first use, never deleted (a CStaticSingleton).
//   CSlotClassInfo<CTester>::GetSingletonPtr()->IsRegistered()
// Every slot made for an object of class T copies the registered flag as it is at that moment.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <string>

namespace tarn
{

template <class T> class CSlotClassInfo : public CStaticSingleton<CSlotClassInfo<T>>
{
public:
    const std::string& GetClassName() const { return myClassName; }
    void SetClassName(const std::string& class_name) { myClassName = class_name; }

    bool IsRegistered() const { return myRegistered; }
    void SetRegistered(bool registered) { myRegistered = registered; }

private:
    friend class CStaticSingleton<CSlotClassInfo<T>>;
    CSlotClassInfo() : myRegistered(false) {}

    std::string myClassName;
    bool myRegistered;
};

} // namespace tarn
