// CTaskRegistrar: a static registration object that registers a task type with the task factory while
// static initialisation runs. The pointer only selects the class; it may be null.
//
//     static tarn::CTaskRegistrar registerMyTask("mytask", static_cast<CMyTask*>(nullptr));
#pragma once

#include "tarn/tasks/ctaskfactory.h"

#include <string>

namespace tarn
{

class CTaskRegistrar
{
public:
    template <class T> CTaskRegistrar(const std::string& type, T* prototype)
    {
        CTaskFactory::GetSingletonPtr()->Register<T>(type, prototype);
    }
};

} // namespace tarn
