// CMouseListener: an IMouseListener that does nothing: every handler is empty, EatsEvent answers false,
// GetRect the rectangle (0, 0, 0, 0), which holds no point, and GetZ 0. Derive and override what you need.
#pragma once

#include "tarn/inputdevice/imouselistener.h"

namespace tarn
{

class CMouseListener : public IMouseListener
{
public:
    void OnMove(int, int) override {}
    void OnMotion(int, int) override {}
    void OnLeave(int, int) override {}
    void OnButtonDown(int) override {}
    void OnButtonUp(int) override {}
    bool EatsEvent() override { return false; }
    CRect GetRect() override { return CRect(); }
    int GetZ() override { return 0; }
};

} // namespace tarn
