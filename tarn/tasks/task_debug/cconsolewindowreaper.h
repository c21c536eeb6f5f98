// CConsoleWindowReaper: deletes a console window once the line typed in it has run, for a debug task
// that a typed line stopped (the stopped task is updated no more). Hold puts it into the kernel as a task
// of its own; its update deletes the window when it no longer executes and then kills itself; its stop
// (at the latest the kernel's at exit) deletes the window too. The reaper owns the window; its owner owns
// the reaper.
#pragma once

#include "tarn/tasks/ctask.h"

#include <memory>

namespace tarn
{

class CConsoleWindow;

class CConsoleWindowReaper : public CTask
{
public:
    CConsoleWindowReaper();
    ~CConsoleWindowReaper() override;

    // Takes the window and joins the kernel's running tasks.
    void Hold(CConsoleWindow* window);
    void Update() override;
    void Stop() override;
    // For the owner's end: a window still running its line is let go of (the line's end must not find
    // it deleted), any other one deleted.
    void Abandon();

    CConsoleWindow* GetWindow() const { return myWindow.get(); }

private:
    std::unique_ptr<CConsoleWindow> myWindow;
};

} // namespace tarn
