// CTaskFactory: the task types by type name and the started tasks by task name (both exact and
// case-sensitive). Scripts start, pause, resume and stop tasks by name through it, and a line
// "Name::Command(...)" reaches the started task called Name through CommandToTask.
//
//     CTaskFactory::GetSingletonPtr()->Register<CMyTask>("mytask", nullptr);
//     CTaskFactory::GetSingletonPtr()->StartTask("mytask", "Mine", 100, args);   // args may be null
//     CTaskFactory::GetSingletonPtr()->CommandToTask("Mine", "DoThis(1)");
//
// A stopped (killed) task is no longer reached by name: lines, pauses and stops for its name get the
// "doesn't exist" lines, and the next task started under the name takes it over.
//
// A CStaticSingleton that nothing deletes. It owns its creators and every task it creates, also a task
// started under a name a live task holds (which cannot be reached by name). Creating the factory creates
// the kernel and the command system. Messages about unknown names are "[ERROR] ..." log lines.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/tasks/itaskcreator.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace tarn
{

class CParameterList;
class CTask;

class CTaskFactory : public CStaticSingleton<CTaskFactory>
{
public:
    // The prototype only selects T; it may be null and is not used.
    template <class T> void Register(const std::string& type, T* prototype)
    {
        (void)prototype;
        AddCreator<T>(type);
    }

    template <class T> void AddCreator(const std::string& type) { InsertCreator(type, new CTaskCreator<T>); }

    // A type name already registered keeps its first creator; the new one is deleted.
    void InsertCreator(const std::string& type, ITaskCreator* creator);

    // Creates a task of the type, gives it the name and priority and hands it to the kernel, which
    // starts it (StartWithArgs(args), or Start() when args is null). True also when the task's own start
    // fails and it waits; false only for an unknown type.
    bool StartTask(const std::string& type, const std::string& name, int priority, CParameterList* args);
    void PauseTask(const std::string& name);
    void ResumeTask(const std::string& name);
    // The task is killed in the kernel; its name reaches it no more.
    void StopTask(const std::string& name);
    // The started task's ExecuteCommand(line); false when no live task has that name.
    bool CommandToTask(const std::string& name, const std::string& line);
    // The live task of that name; null when none, or when its task was stopped.
    CTask* FindTask(const std::string& name);
    // Forgets the name entry of the task (the last in name order); the task is neither stopped nor
    // deleted, and it stays the factory's.
    void RemoveTask(CTask* task);
    // Deletes every task of this factory that is killed and forgets its name.
    void PurgeKilledTasks();

private:
    friend class CStaticSingleton<CTaskFactory>;
    CTaskFactory();
    ~CTaskFactory() override;
    CTaskFactory(const CTaskFactory&) = delete;
    CTaskFactory& operator=(const CTaskFactory&) = delete;

    typedef std::map<std::string, std::unique_ptr<ITaskCreator>> CreatorMap;
    typedef std::map<std::string, CTask*> TaskMap;

    CreatorMap myCreators;
    TaskMap myStarted;
    // Every task the factory created, in creation order.
    std::list<std::unique_ptr<CTask>> myOwned;
};

// The body of the taskload command: registers the task types of a library given by name (the SDL task
// module adds "sdl" and "sdl_mixer"); any other name registers nothing. Nothing is ever loaded from
// disk.
void LoadTaskLibrary(const std::string& library);
// Adds a library that LoadTaskLibrary can name (through CTaskLibraryRegistrar, during static
// initialisation); a name given twice runs both rows, in the order they were added.
void AddTaskLibrary(const std::string& library, void (*load)(CTaskFactory* factory));

} // namespace tarn
