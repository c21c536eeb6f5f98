// CGameSession: one play of the trapeze act. NewGame clears the game world and builds the scene (the
// static frame, the two bars pinned and swinging, gravity, a fresh scorer, the first performer) with the
// backdrop, the two score counters and their labels; Step advances the world by one fixed step and runs
// the game logic; Press and Release are the left button; Restart puts a new performer on the bar.
//
//     CGameSession session;
//     session.NewGame();
//     session.Step();   // once per 1/60 s of play
//
// The session owns the two label sprites and the body-listener factory it lends the world. The world,
// the scene's bodies, the scorer and the counters belong to the game state and outlive it; the drum
// roll and the delayed sounds end with the session (EndGameSounds).
#pragma once

#include "game/cbodygfxfactory.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class CSprite;

class CGameSession
{
public:
    CGameSession();
    ~CGameSession();
    CGameSession(const CGameSession&) = delete;
    CGameSession& operator=(const CGameSession&) = delete;

    void NewGame();
    void Step();
    void Press();
    void Release();
    // A new performer on the held bar and a new round for the scorer; the counters, the round-end timer
    // and the drum roll stay as they are.
    void Restart();

    // The scene into the emptied world, in order: the global game timer reset, gravity, floor, walls,
    // ceiling, platforms, the bars pinned to the frame, a fresh scorer, the first performer.
    void BuildWorld();

private:
    CSmartPtr<CSprite> myBestLabel;
    CSmartPtr<CSprite> myCurrentLabel;
    CBodyGfxFactory myListenerFactory;
};

} // namespace tarn
