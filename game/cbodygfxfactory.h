// CBodyGfxFactory: the world's body-listener factory for bodies read from a scene file: each gets a
// CBodyGfx without a sprite, bound to the body.
//
//     world.listenerFactory = &factory;   // the world borrows it
#pragma once

#include "tarn/physics/ibodylistenerfactory.h"

namespace tarn
{

class CBodyGfxFactory : public IBodyListenerFactory
{
public:
    // The caller (the body) owns the result.
    IBodyListener* Create(Body* body) override;
};

} // namespace tarn
