/*
 * Rolls a displayed number toward a target and sends up short-lived floating texts. Awards move
 * only the target; the ticks close the gap and rewrite the sprite's text, while Set moves both
 * values at once. A floating text shares nothing with the counter but the font file, and its
 * effects and lifetime run on after the call.
 */
#include "game/cscorecounter.h"

#include "game/cspritelifetime.h"
#include "game/gamefiles.h"
#include "game/scoredisplays.h"
#include "tarn/gfx/calphatarget.h"
#include "tarn/gfx/cformulaeffect.h"
#include "tarn/gfx/cmovetarget.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/ctextsprite.h"

#include <cstdint>

namespace tarn
{

namespace
{

// Moves shown toward target by step when the gap is greater than limit.
void StepToward(std::int64_t& shown, std::int64_t target, std::int64_t limit, std::int64_t step)
{
    // Each call passes a limit no smaller than its step, which keeps a step from crossing the
    // target.
    if (target > shown + limit)
        shown += step;
    else if (target < shown - limit)
        shown -= step;
}

} // namespace

CScoreCounter::CScoreCounter() : myShown(0), myTarget(0)
{
    myTextSprite = new CTextSprite(LoadNumberFont(kNumberFontFile), 200, 50);
    myTextSprite->MoveTo(10, 10);
    myTextSprite->SetZ(25);
    myTextSprite->SetLayer(CScreenLayer::GetSingletonPtr());
    // Needs the sprite made above. Update returns early while both values are equal, so this call
    // puts up the first "0".
    Set(0);
    SetInterval(30);
    Start();
}

CScoreCounter::~CScoreCounter() {}

void CScoreCounter::Update()
{
    if (myShown == myTarget)
        return;
    // In 64 bits, so that no gap between two ints overflows.
    std::int64_t shown = myShown;
    const std::int64_t target = myTarget;
    // From 0 toward 1500 the first tick passes 1, 11 and 111; the gap of 1389 is then too small
    // for the larger steps.
    shown += target > shown ? 1 : -1;
    StepToward(shown, target, 10, 10);
    StepToward(shown, target, 100, 100);
    StepToward(shown, target, 5000, 1000);
    StepToward(shown, target, 30000, 10000);
    myShown = static_cast<int>(shown);
    ShowValue();
}

void CScoreCounter::Set(int value)
{
    myShown = value;
    myTarget = value;
    ShowValue();
}

void CScoreCounter::SetPosition(const CPoint& p)
{
    if (myTextSprite.IsValid())
        myTextSprite->MoveTo(p.x, p.y);
}

void CScoreCounter::ShowValue()
{
    if (myTextSprite.IsValid())
        myTextSprite->SetText(std::to_string(myShown));
}

void CScoreCounter::ShowFloatingText(const CPoint& p, const std::string& text)
{
    CFont* font = LoadNumberFont(kNumberFontFile);
    const int h = font->GetLineHeight();
    // No sprite owns the font yet, so this exit has to delete it.
    if (!font->GetImage() || p.y <= -h)
    {
        delete font;
        return;
    }
    const int w = font->GetTextWidth(text);
    const CPoint start(p.x - w / 2, p.y - h / 2);
    CTextSprite* sprite = new CTextSprite(font, w, h);
    sprite->MoveTo(start.x, start.y);
    sprite->SetZ(20);
    sprite->SetText(text);
    sprite->SetAlpha(0);
    sprite->SetLayer(CScreenLayer::GetSingletonPtr());
    // Rises fast at first; fades in within the first sixth and out within the last.
    new CFormulaEffect(new CMoveTarget(sprite, CPoint(start.x, start.y - 150)), 1500, "sin(t*1.57)", false);
    new CFormulaEffect(new CAlphaTarget(sprite, 255, 2), 1400, "sin(t*3.14)*2", true);
    CSpriteLifetime::Keep(CSmartPtr<CSprite>(sprite), 1500);
}

} // namespace tarn
