#include "game/scoredisplays.h"

#include "game/cscorecounter.h"
#include "game/cspritelifetime.h"
#include "tarn/gfx/cformulaeffect.h"
#include "tarn/gfx/cmovetarget.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/cogffontloader.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

namespace
{

// The last pop-up: when it came (engine clock), where it stopped and how tall it was.
bool s_hadPopup = false;
types::ticks s_lastPopupTime = 0;
int s_lastPopupY = 0;
int s_lastPopupHeight = 0;

} // namespace

CScoreCounter* GetCurrentScoreCounter()
{
    static CScoreCounter* counter = new CScoreCounter;
    return counter;
}

CScoreCounter* GetBestScoreCounter()
{
    static CScoreCounter* counter = new CScoreCounter;
    return counter;
}

CFont* LoadNumberFont(const std::string& file)
{
    CFont* font = new CFont;
    COgfFontLoader loader(font, file);
    return font;
}

void ShowPopup(const std::string& file)
{
    CSprite* sprite = CSpriteFactory::GetSingletonPtr()->Load(file);
    if (!sprite)
    {
        GetLogger()->Warning() << "Couldn't load sprite: " << file << std::endl;
        return;
    }
    const int w = sprite->GetRect().w;
    const int h = sprite->GetRect().h;
    sprite->MoveTo(400 - w / 2, -h);
    CPoint target(400 - w / 2, 125 - h / 2);
    const types::ticks now = GetTicks();
    if (s_hadPopup && now - s_lastPopupTime < 1000)
        target.y = s_lastPopupY + s_lastPopupHeight;
    s_hadPopup = true;
    s_lastPopupTime = now;
    s_lastPopupY = target.y;
    s_lastPopupHeight = h;
    // In within the first sixth of the time, out within the last, back to where it started.
    new CFormulaEffect(new CMoveTarget(sprite, target), 2000, "sin(t*3.14)*2", true);
    CSpriteLifetime::Keep(CSmartPtr<CSprite>(sprite), 2100);
}

} // namespace tarn
