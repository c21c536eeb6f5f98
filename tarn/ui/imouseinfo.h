// IMouseInfo: the pointer state that travels with every mouse event (position, the delta previous minus
// current, held buttons) and the calls through which a widget changes the pointer's shape. The ui task
// owns the one implementation (CMouseInfo); events only point at it.
#pragma once

#include "tarn/utils/math/cpoint.h"

namespace tarn
{
namespace ui
{

// Cursor kinds of SetCursor, the event task's numbers.
constexpr int kNoCursor = 0;
constexpr int kArrowCursor = 1;
constexpr int kTextCursor = 3;
constexpr int kResizeHorizontalCursor = 6;
constexpr int kResizeVerticalCursor = 7;
constexpr int kResizeDiagonal1Cursor = 8; // top-left to bottom-right
constexpr int kResizeDiagonal2Cursor = 9; // bottom-left to top-right

class IMouseInfo
{
public:
    virtual ~IMouseInfo() {}

    virtual CPoint GetPosition() = 0;
    virtual CPoint GetDelta() = 0;
    virtual int GetButtons() = 0;
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;
    // A kind of the cursor controller (kArrowCursor, ...).
    virtual void SetCursor(int kind) = 0;
};

} // namespace ui
} // namespace tarn
