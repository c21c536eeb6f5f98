// CSessionHolder: owns the play session once play has begun and forwards to it; before that every
// call does nothing. Its construction seeds the engine's Park-Miller generator from the calendar time.
//
//     CSessionHolder holder;   // SetRandomSeed(time(0))
//     holder.NewGame();        // a CGameSession, and its NewGame
//     holder.Step();
#pragma once

#include <memory>

namespace tarn
{

class CGameSession;

class CSessionHolder
{
public:
    CSessionHolder();
    ~CSessionHolder();
    CSessionHolder(const CSessionHolder&) = delete;
    CSessionHolder& operator=(const CSessionHolder&) = delete;

    void NewGame();
    void Step();
    void Press();
    void Release();
    void Restart();

    CGameSession* GetSession() const { return mySession.get(); }

private:
    std::unique_ptr<CGameSession> mySession;
};

} // namespace tarn
