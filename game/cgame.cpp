/*
 * Sends the left button and the main loop's passes to the intro or to play. The switch is
 * myIntroScreen: while it exists, presses and ticks do nothing and releases move through the
 * screens. Once it is null, they reach the session holder and the stepper.
 */
#include "game/cgame.h"

#include "game/cintroscreen.h"
#include "tarn/inputdevice/cmouse.h"

namespace tarn
{

namespace
{

// The left button alone.
const int kLeftButton = 1;

} // namespace

CGame::CGame(const std::string& text)
{
    (void)text;
    CMouse::GetSingletonPtr()->AddGlobalListener(this);
    myIntroScreen.reset(new CIntroScreen(this));
    myIntroScreen->ShowTitle();
}

CGame::~CGame()
{
    CMouse::GetSingletonPtr()->RemoveGlobalListener(this);
    myIntroScreen.reset();
}

void CGame::OnButtonDown(int mask)
{
    if (mask == kLeftButton && !myIntroScreen)
        myStepper.GetSessionHolder().Press();
}

void CGame::OnButtonUp(int mask)
{
    if (mask != kLeftButton)
        return;
    if (!myIntroScreen)
    {
        myStepper.GetSessionHolder().Release();
    }
    else if (myIntroScreen->GetState() == CIntroScreen::kTitle)
    {
        myIntroScreen->OnClick(kLeftButton);
    }
    else
    {
        // The press before this release was dropped, so the session's first input is the next one.
        myIntroScreen.reset();
        StartPlay();
    }
}

void CGame::StartPlay()
{
    myStepper.GetSessionHolder().NewGame();
}

void CGame::Tick()
{
    if (!myIntroScreen)
        myStepper.Run();
}

void CGame::Restart()
{
    myStepper.GetSessionHolder().Restart();
}

} // namespace tarn
