// Test tasks and fake threads that record what the kernel and the runners do to them.
#pragma once

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctask.h"
#include "tests/support/calls.h"

#include <functional>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// Events go into the shared Calls() list as "<name>.<event>", except that an update is the bare
// name; a task "a" started and then updated once leaves "a.start", "a". Several tasks share the
// list, so it shows their order relative to each other.
class RecordingTask : public CTask
{
public:
    RecordingTask(int priority, const std::string& name, bool startResult = true)
        : CTask(priority, name), startResult(startResult)
    {
    }

    bool startResult;
    // Handed back by PauseWhenInactive(), which records nothing itself.
    bool pauseWhenInactive = false;
    std::function<void()> onUpdate;

    bool StartWithArgs(CParameterList* args) override
    {
        Calls().push_back(GetName() + ".args");
        // Recorded before the base class runs, so ".args" precedes anything that call records.
        return CTask::StartWithArgs(args);
    }
    bool Start() override
    {
        Calls().push_back(GetName() + ".start");
        return startResult;
    }
    void Update() override
    {
        Calls().push_back(GetName());
        // The hook is optional: calling an empty std::function would throw. It runs after the name
        // is recorded, so whatever it records follows.
        if (onUpdate)
            onUpdate();
    }
    void Stop() override { Calls().push_back(GetName() + ".stop"); }
    void OnPause() override { Calls().push_back(GetName() + ".pause"); }
    void OnResume() override { Calls().push_back(GetName() + ".resume"); }
    bool PauseWhenInactive() override { return pauseWhenInactive; }
};

class RecordingThread : public CFakeThread
{
public:
    explicit RecordingThread(const std::string& name) : name(name) {}
    // Leaves a trace of when the thread object is destroyed, which Update() alone could not show.
    ~RecordingThread() override { Calls().push_back(name + ".deleted"); }

    std::string name;
    std::function<void()> onUpdate;

    void Update() override
    {
        Calls().push_back(name);
        if (onUpdate)
            onUpdate();
    }
};

} // namespace test
} // namespace tarn
