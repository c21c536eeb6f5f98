#include "tarn/tasks/ctaskfactory.h"

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctask.h"
#include "tarn/utils/logger/clogger.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarn
{

// The kernel and the logger are reached through their accessors on every use: both are deleted at
// shutdown, while the factory lives on.
CTaskFactory::CTaskFactory()
{
    CKernel::GetSingletonPtr();
    CCommandSystem::GetSingletonPtr()->GetLogger();
}

CTaskFactory::~CTaskFactory()
{
    myCreators.clear();
    myStarted.clear();
    // In creation order; each task leaves the list before it is deleted.
    std::list<std::unique_ptr<CTask>> doomed;
    doomed.swap(myOwned);
    while (!doomed.empty())
        doomed.pop_front();
}

void CTaskFactory::InsertCreator(const std::string& type, ITaskCreator* creator)
{
    std::unique_ptr<ITaskCreator> owned(creator);
    if (myCreators.find(type) == myCreators.end())
        myCreators[type] = std::move(owned);
}

bool CTaskFactory::StartTask(const std::string& type, const std::string& name, int priority,
                             CParameterList* args)
{
    CreatorMap::iterator it = myCreators.find(type);
    CTask* task = it == myCreators.end() ? nullptr : it->second->Create();
    if (!task)
    {
        GetLogger()->Printf("[ERROR] Trying to start a task %s that doesn't exist.\n", type.c_str());
        return false;
    }

    task->SetPriority(priority);
    task->SetName(name);
    myOwned.emplace_back(task);
    // A name taken by a live task keeps its first task; a stopped one gives its name to the new task.
    TaskMap::iterator taken = myStarted.find(name);
    if (taken == myStarted.end())
        myStarted.insert(TaskMap::value_type(name, task));
    else if (taken->second->IsKilled())
        taken->second = task;
    CKernel::GetSingletonPtr()->AddTask(task, args);
    return true;
}

void CTaskFactory::PauseTask(const std::string& name)
{
    CTask* task = FindTask(name);
    if (task)
        CKernel::GetSingletonPtr()->PauseTask(task);
    else
        GetLogger()->Printf("[ERROR] Trying to pause a task %s that doesn't exist.\n", name.c_str());
}

void CTaskFactory::ResumeTask(const std::string& name)
{
    CTask* task = FindTask(name);
    if (task)
        CKernel::GetSingletonPtr()->ResumeTask(task);
    else
        GetLogger()->Printf("[ERROR] Trying to resume a task %s that doesn't exist.\n", name.c_str());
}

void CTaskFactory::StopTask(const std::string& name)
{
    *GetLogger() << "CTaskFactory::StopTask() called" << std::endl;
    CTask* task = FindTask(name);
    if (task)
        CKernel::GetSingletonPtr()->StopTask(task);
    else
        GetLogger()->Printf("[ERROR] Trying to stop a task %s that doesn't exist.\n", name.c_str());
}

bool CTaskFactory::CommandToTask(const std::string& name, const std::string& line)
{
    CTask* task = FindTask(name);
    if (!task)
    {
        GetLogger()->Printf("[ERROR] Sorry the namespace or task %s doesn't exist.\n", name.c_str());
        return false;
    }
    return task->ExecuteCommand(line);
}

CTask* CTaskFactory::FindTask(const std::string& name)
{
    TaskMap::iterator it = myStarted.find(name);
    return it == myStarted.end() || it->second->IsKilled() ? nullptr : it->second;
}

void CTaskFactory::RemoveTask(CTask* task)
{
    TaskMap::iterator found = myStarted.end();
    for (TaskMap::iterator it = myStarted.begin(); it != myStarted.end(); ++it)
        if (it->second == task)
            found = it;
    if (found == myStarted.end())
    {
        GetLogger()->Printf("[ERROR] You tried to remove a task that doesn't exist.\n");
        return;
    }
    myStarted.erase(found);
}

void CTaskFactory::PurgeKilledTasks()
{
    for (TaskMap::iterator it = myStarted.begin(); it != myStarted.end();)
    {
        if (it->second->IsKilled())
            it = myStarted.erase(it);
        else
            ++it;
    }
    for (auto it = myOwned.begin(); it != myOwned.end();)
    {
        if ((*it)->IsKilled())
        {
            std::unique_ptr<CTask> doomed = std::move(*it);
            it = myOwned.erase(it); // out of the list first, then deleted
        }
        else
            ++it;
    }
}

// ---------------------------------------------------------------------------------------------------
// Task libraries: rows of a name and the function that registers the library's task types, added by
// the libraries' own modules (CTaskLibraryRegistrar). Loading a library again changes nothing, since
// the first creators stay.

namespace
{

struct CTaskLibrary
{
    std::string name;
    void (*load)(CTaskFactory* factory);
};

// Filled during static initialisation, so built on first use.
std::vector<CTaskLibrary>& TaskLibraries()
{
    static std::vector<CTaskLibrary> s_libraries;
    return s_libraries;
}

} // namespace

void AddTaskLibrary(const std::string& library, void (*load)(CTaskFactory* factory))
{
    TaskLibraries().push_back(CTaskLibrary{library, load});
}

void LoadTaskLibrary(const std::string& library)
{
    for (const CTaskLibrary& row : TaskLibraries())
        if (library == row.name)
            row.load(CTaskFactory::GetSingletonPtr());
}

} // namespace tarn
