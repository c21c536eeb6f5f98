// Test-only task types for the factory, the command system and the application, and a log recorder.
// Every task writes what happens to it into Calls(), as "<name>.<event>".
#pragma once

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctask.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"
#include "tests/support/calls.h"
#include "tests/support/logrecorder.h"

#include "tarn/tasks/ckernel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// The test tasks alive now; each registers itself for the life of the object.
inline std::set<CTask*>& LiveTestTasks()
{
    static std::set<CTask*> tasks;
    return tasks;
}

// Kills every test task and lets the factory delete them, then resets the kernel: the next test finds
// no task and no name taken, while the factory keeps the types registered so far (also the static ones).
inline void ResetTasks()
{
    CKernel* kernel = CKernel::GetSingletonPtr();
    const std::vector<CTask*> tasks(LiveTestTasks().begin(), LiveTestTasks().end());
    for (CTask* task : tasks)
        kernel->KillTask(task);
    CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
    CKernel::Delete();
    Calls().clear();
}

// Records "Hello(args)" calls of a task's console.
class HelloCommand : public ICommand
{
public:
    explicit HelloCommand(const std::string& owner) : myOwner(owner) {}
    std::string Execute(CParameterList* args) override
    {
        std::string text = myOwner + ".Hello(";
        for (int i = 0; i < args->GetCount(); ++i)
            text += (i ? "," : "") + args->GetString(i);
        Calls().push_back(text + ")");
        return "hello result";
    }
    std::string Execute() override
    {
        Calls().push_back(myOwner + ".Hello");
        return "hello result";
    }

private:
    std::string myOwner;
};

// Starts (true), records everything, and runs lines in a console of its own.
class ProbeTask : public CTask
{
public:
    ProbeTask() : CTask(1000, "ctor") { LiveTestTasks().insert(this); }
    ~ProbeTask() override
    {
        LiveTestTasks().erase(this);
        Calls().push_back(GetName() + ".deleted");
    }

    bool StartWithArgs(CParameterList* args) override
    {
        std::string text = GetName() + ".args(";
        for (int i = 0; args && i < args->GetCount(); ++i)
            text += (i ? "," : "") + args->GetString(i);
        Calls().push_back(text + ")");
        return Start();
    }
    bool Start() override
    {
        myConsole.reset(CCommandSystem::GetSingletonPtr()->NewConsole());
        myHello.reset(new HelloCommand(GetName()));
        myConsole->AddCommand("Hello", myHello.get());
        return StartResult();
    }
    void Update() override
    {
        Calls().push_back(GetName() + ".update");
        OnUpdate();
    }
    void Stop() override { Calls().push_back(GetName() + ".stop"); }
    bool ExecuteCommand(const std::string& line) override
    {
        if (!myConsole)
            return false;
        myConsole->ExecuteLine(line, false);
        return true;
    }

protected:
    virtual bool StartResult() { return true; }
    virtual void OnUpdate() {}
    int myUpdates = 0;

private:
    std::unique_ptr<CConsole> myConsole;
    std::unique_ptr<HelloCommand> myHello;
};

// Its start answers false: it waits in the kernel's waiting list.
class WaitingProbeTask : public ProbeTask
{
protected:
    bool StartResult() override { return false; }
};

// Runs quit through the root console on its third update, as the developer console would.
class QuitterTask : public ProbeTask
{
protected:
    void OnUpdate() override
    {
        if (++myUpdates == 3)
            Calls().push_back(
                GetName() +
                ".quit=" + CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine("quit", false));
    }
};

// Has no console of its own: lines addressed to it are not taken.
class SilentTask : public CTask
{
public:
    SilentTask() { LiveTestTasks().insert(this); }
    ~SilentTask() override { LiveTestTasks().erase(this); }
    void Update() override { Calls().push_back(GetName() + ".update"); }
};

inline void RegisterProbeTypes()
{
    CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
    factory->Register<ProbeTask>("probe", nullptr);
    factory->Register<WaitingProbeTask>("waiter", nullptr);
    factory->Register<QuitterTask>("quitter", nullptr);
    factory->Register<SilentTask>("silent", nullptr);
}

using LogRecorder = CLogRecorder;

} // namespace test
} // namespace tarn
