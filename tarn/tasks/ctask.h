// CTask: the base of everything the kernel runs once per pass of its main loop. A task orders by
// priority (smaller runs earlier) or, when it is timed (timer != 0), by its period. The kernel does not
// own tasks; the task factory does. Destroying a task kills it in the kernel (creating the kernel if
// there is none) and takes it out of every kernel list, so nothing reaches it afterwards.
//
//     class CMyTask : public CTask { void Update() override { ... } };
//     CKernel::GetSingletonPtr()->AddTask(&task, nullptr);   // Start(), then updated every pass
#pragma once

#include <string>

namespace tarn
{

class CParameterList;

class CTask
{
public:
    CTask();
    CTask(int priority, const std::string& name);
    virtual ~CTask();

    // If this task is timed: this timer < other timer (unsigned); else this priority < other priority.
    virtual bool operator<(const CTask& other) const;
    // Ignores args and returns Start().
    virtual bool StartWithArgs(CParameterList* args);
    // False parks the task in the kernel's waiting list.
    virtual bool Start() { return true; }
    virtual void Update() = 0;
    // Called once when the task is killed.
    virtual void Stop() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void SetPriority(int priority) { myPriority = priority; }
    virtual int GetPriority() const { return myPriority; }
    virtual bool IsKilled() const { return myKilled; }
    virtual void SetKilled(bool killed) { myKilled = killed; }
    virtual std::string GetName() const { return myName; }
    virtual void SetName(const std::string& name) { myName = name; }
    // Tasks with a console of their own run the line there and answer true.
    virtual bool ExecuteCommand(const std::string& line);
    virtual bool IsTimed() const { return myTimer != 0; }
    virtual void SetTimer(int ms) { myTimer = ms; }
    virtual int GetTimer() const { return myTimer; }
    // True pauses the task while the window lacks input focus.
    virtual bool PauseWhenInactive() { return false; }

    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;

private:
    std::string myName;
    int myPriority;
    bool myKilled;
    int myTimer;
};

} // namespace tarn
