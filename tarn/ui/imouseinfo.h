// IMouseInfo: the pointer state that travels with every mouse event (position, the delta previous minus
// current, held buttons) and the calls through which a widget changes the pointer's shape. The ui task
// owns the one implementation (CMouseInfo); events only point at it.
#pragma once

#include "tarn/utils/math/cpoint.h"

namespace tarn
{
namespace ui
{

class IMouseInfo
{
public:
    virtual ~IMouseInfo() {}

    virtual CPoint GetPosition() = 0;
    virtual CPoint GetDelta() = 0;
    virtual int GetButtons() = 0;
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;
    // Kinds of the cursor controller: 0 none, 1 arrow, 3 text, 6 and 7 horizontal and vertical resize,
    // 8 and 9 the diagonal resize cursors.
    virtual void SetCursor(int kind) = 0;
};

} // namespace ui
} // namespace tarn
