// CGameTask: the task type "game", registered at static initialisation. Starting it makes the game
// object (title screen first), each pass of the main loop ticks it, stopping deletes it. Any line sent
// to the task restarts the round once play has begun. It pauses while the window lacks input focus.
//
//     starttask(game, game, 50)   // in autoexec.txt: before the drawing task in every pass
//     game::restart               // any line: a new performer
#pragma once

#include "tarn/tasks/ctask.h"

#include <memory>

namespace tarn
{

class CGame;

class CGameTask : public CTask
{
public:
    CGameTask();
    ~CGameTask() override;

    // The first parameter, when it is a string, is handed to the game object, which ignores it.
    bool StartWithArgs(CParameterList* args) override;
    bool Start() override;
    void Update() override;
    void Stop() override;
    void OnPause() override {}
    void OnResume() override {}
    // Restarts the round once play has begun; always true.
    bool ExecuteCommand(const std::string& line) override;
    bool PauseWhenInactive() override { return true; }

    CGame* GetGame() const { return myGame.get(); }

private:
    std::unique_ptr<CGame> myGame;
};

} // namespace tarn
