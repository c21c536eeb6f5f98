// CWorldToScreen: the transform from world units (y down) to screen pixels, x * 12 + 400 and y * 12 +
// 500. Sprites of bodies, floating scores and pop-ups are placed with it.
//
//     CPoint p = CWorldToScreen::GetSingletonPtr()->ToScreen(body->position);
//
// A CSingleton: made on first use, deleted at exit.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/cvector2.h"

namespace tarn
{

class CWorldToScreen : public CSingleton<CWorldToScreen>
{
public:
    // Each coordinate: trunc(v * 12 + 0.5) + the offset, so negative products round toward zero (world
    // x -0.975 gives pixel 389). A result is kept within +-kPixelBound; NaN gives the offset.
    CPoint ToScreen(const CVector2& v) const;

    CVector2 GetOffset() const { return myOffset; }
    CVector2 GetScale() const { return myScale; }

    static constexpr int kPixelBound = 1000000;

private:
    friend class CSingleton<CWorldToScreen>;
    CWorldToScreen();

    CVector2 myOffset; // screen pixel of the world origin
    CVector2 myScale;  // pixels per world unit
};

} // namespace tarn
