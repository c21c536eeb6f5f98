// Test-only task types for the factory, the command system and the application, and a log recorder.
// Every task writes what happens to it into ProgramEvents(), as "<name>.<event>".
#pragma once

#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctask.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"
#include "tests/support/logrecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

inline std::vector<std::string>& ProgramEvents()
{
    static std::vector<std::string> events;
    return events;
}

inline std::string ProgramEventText()
{
    std::string out;
    for (const std::string& e : ProgramEvents())
        out += (out.empty() ? "" : " ") + e;
    return out;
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
        ProgramEvents().push_back(text + ")");
        return "hello result";
    }
    std::string Execute() override
    {
        ProgramEvents().push_back(myOwner + ".Hello");
        return "hello result";
    }

private:
    std::string myOwner;
};

// Starts (true), records everything, and runs lines in a console of its own.
class ProbeTask : public CTask
{
public:
    ProbeTask() : CTask(1000, "ctor") {}
    ~ProbeTask() override { ProgramEvents().push_back(GetName() + ".deleted"); }

    bool StartWithArgs(CParameterList* args) override
    {
        std::string text = GetName() + ".args(";
        for (int i = 0; args && i < args->GetCount(); ++i)
            text += (i ? "," : "") + args->GetString(i);
        ProgramEvents().push_back(text + ")");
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
        ProgramEvents().push_back(GetName() + ".update");
        OnUpdate();
    }
    void Stop() override { ProgramEvents().push_back(GetName() + ".stop"); }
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
            ProgramEvents().push_back(
                GetName() +
                ".quit=" + CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine("quit", false));
    }
};

// Has no console of its own: lines addressed to it are not taken.
class SilentTask : public CTask
{
public:
    void Update() override { ProgramEvents().push_back(GetName() + ".update"); }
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
