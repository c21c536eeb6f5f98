// CTaskLibraryRegistrar: a static registration object by which a module adds a task library that the
// taskload command can name (LoadTaskLibrary): the name and the function that registers its task types.
//
//     static tarn::CTaskLibraryRegistrar registerMine("mine", &RegisterMyTasks);
#pragma once

#include "tarn/tasks/ctaskfactory.h"

#include <string>

namespace tarn
{

class CTaskLibraryRegistrar
{
public:
    CTaskLibraryRegistrar(const std::string& library, void (*load)(CTaskFactory* factory))
    {
        AddTaskLibrary(library, load);
    }
};

} // namespace tarn
