// ICursorController: the one object that carries out cursor requests (the event task). The input
// dispatcher forwards ShowCursor/HideCursor/SetCursor/GrabInput to it while it is set.
#pragma once

namespace tarn
{

class ICursorController
{
public:
    virtual ~ICursorController() {}

    virtual void ShowCursor() = 0;
    virtual void HideCursor() = 0;
    virtual void SetCursor(int kind) = 0;
    virtual void GrabInput(bool grab) = 0;
};

} // namespace tarn
