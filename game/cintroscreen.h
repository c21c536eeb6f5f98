// CIntroScreen: the title and help screens shown before play. A release of the left button on the title
// shows the help; the game object ends the intro at the next one.
//
//     CIntroScreen intro(game);
//     intro.ShowTitle();   // state 3
//     intro.OnClick(1);    // the help, state 2
//
// It owns the sprite of the picture shown; a new picture or the screen's end removes the old one. The
// game object is not owned.
#pragma once

#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class CGame;
class CSprite;

class CIntroScreen
{
public:
    static const int kTitle = 3;
    static const int kHelp = 2;

    explicit CIntroScreen(CGame* owner);
    ~CIntroScreen();

    void ShowTitle();
    void ShowHelp();
    // Button 1 on the title shows the help; anything else does nothing.
    void OnClick(int button);

    int GetState() const { return myState; }
    CSprite* GetScreen() const { return myScreen.Get(); }

private:
    CGame* myOwner;
    int myState; // 0 before the first screen
    CSmartPtr<CSprite> myScreen;
};

} // namespace tarn
