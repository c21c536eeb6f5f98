/*
 * Holds one reference to a sprite until a timed end.
 */
#include "game/cspritelifetime.h"

#include "tarn/gfx/csprite.h"

namespace tarn
{

void CSpriteLifetime::Keep(const CSmartPtr<CSprite>& sprite, int ms)
{
    new CSpriteLifetime(sprite, ms);
}

CSpriteLifetime::CSpriteLifetime(const CSmartPtr<CSprite>& sprite, int ms) : mySprite(sprite), myDuration(ms)
{
    SetInterval(ms);
    Start();
}

CSpriteLifetime::~CSpriteLifetime()
{
    mySprite.Release();
}

void CSpriteLifetime::Update()
{
    // Widened so that the comparison with the int duration is made in a signed type.
    if (static_cast<long long>(GetTime()) >= myDuration)
        Kill();
}

} // namespace tarn
