/*
 * Gives each body a listener with a null sprite, through NewBodyGfx.
 */
#include "game/cbodygfxfactory.h"

#include "game/bodygeometry.h"
#include "game/cbodygfx.h"
#include "tarn/gfx/csprite.h"

namespace tarn
{

IBodyListener* CBodyGfxFactory::Create(Body* body)
{
    return NewBodyGfx(body, CSmartPtr<CSprite>());
}

} // namespace tarn
