/*
 * Shows one picture at a time, with the state set alongside it.
 */
#include "game/cintroscreen.h"

#include "game/gamefiles.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"

namespace tarn
{

CIntroScreen::CIntroScreen(CGame* owner) : myOwner(owner), myState(0) {}

CIntroScreen::~CIntroScreen() {}

void CIntroScreen::ShowTitle()
{
    myScreen = CSpriteFactory::GetSingletonPtr()->Load(kTitleScreenFile);
    myState = kTitle;
}

void CIntroScreen::ShowHelp()
{
    myScreen = CSpriteFactory::GetSingletonPtr()->Load(kHelpScreenFile);
    myState = kHelp;
}

void CIntroScreen::OnClick(int button)
{
    // On the help screen nothing changes here; CGame ends the intro by deleting this object.
    if (button == 1 && myState == kTitle)
        ShowHelp();
}

} // namespace tarn
