// CGame: the trapeze game while its task runs. It shows the title, then the help, and starts play at the
// second release of the left button; from then on the left button goes to the play session and every
// pass of the main loop runs the fixed steps. It hears the mouse as a global listener and takes only the
// left button alone (mask 1).
//
//     CGame game("");    // the text is not used; the title shows
//     game.Tick();       // once per pass: the steps of play, nothing on the screens
//     game.Restart();    // a new performer once play has begun
//
// It owns the intro screen (until play begins) and the stepper, which owns the session.
#pragma once

#include "game/cfixedstepper.h"
#include "tarn/inputdevice/cmouselistener.h"

#include <memory>
#include <string>

namespace tarn
{

class CIntroScreen;

class CGame : public CMouseListener
{
public:
    explicit CGame(const std::string& text);
    ~CGame() override;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    void OnButtonDown(int mask) override;
    void OnButtonUp(int mask) override;

    void StartPlay();
    void Tick();
    void Restart();

    CIntroScreen* GetIntroScreen() const { return myIntroScreen.get(); }
    CFixedStepper& GetStepper() { return myStepper; }

private:
    std::unique_ptr<CIntroScreen> myIntroScreen; // null once play has begun
    CFixedStepper myStepper;
};

} // namespace tarn
