// CMouseInfo: the ui task's pointer state. SetPosition keeps the previous position for GetDelta
// (previous minus current); PressButtons and ReleaseButtons set and clear bits of the held mask. The
// cursor calls go to the input dispatcher, which hands them to the event task's cursor controller.
#pragma once

#include "tarn/ui/imouseinfo.h"

namespace tarn
{
namespace ui
{

class CMouseInfo : public IMouseInfo
{
public:
    CMouseInfo() : myButtons(0) {}

    CPoint GetPosition() override { return myPosition; }
    CPoint GetDelta() override { return myPrevious - myPosition; }
    int GetButtons() override { return myButtons; }
    void HideCursor() override;
    void ShowCursor() override;
    void SetCursor(int kind) override;

    void SetPosition(const CPoint& point)
    {
        myPrevious = myPosition;
        myPosition = point;
    }
    void PressButtons(int mask) { myButtons |= mask; }
    void ReleaseButtons(int mask) { myButtons &= ~mask; }

private:
    int myButtons;
    CPoint myPosition;
    CPoint myPrevious;
};

} // namespace ui
} // namespace tarn
