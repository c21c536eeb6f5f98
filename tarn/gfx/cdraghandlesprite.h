// CDragHandleSprite: lets the mouse drag a sprite. The handle is a positional listener of CMouse whose
// hit rectangle is its target's: a left-button press on the target starts a drag, every move then
// puts the target at the pointer plus the offset of the press, wherever the pointer goes (the handle
// listens globally meanwhile), and the left-button release ends it. The handle eats every event it
// gets, and answers its target's Z and rectangle as its own.
//
//     new CDragHandleSprite(label);   // the handle owns the label from now on
//
// The handle draws nothing. It owns its target: deleting the handle takes it off the mouse, then
// deletes the target. A handle built without a target never hears the mouse.
#pragma once

#include "tarn/gfx/csprite.h"
#include "tarn/inputdevice/cmouselistener.h"

#include <memory>

namespace tarn
{

class CDragHandleSprite : public CSprite, public CMouseListener
{
public:
    CDragHandleSprite();
    explicit CDragHandleSprite(CSprite* target);
    ~CDragHandleSprite() override;

    // The target's; 0 and (0, 0, 0, 0) without one.
    int GetZ() const override;
    CRect GetRect() const override;

    void OnMove(int x, int y) override;
    void OnButtonDown(int button) override;
    void OnButtonUp(int button) override;
    bool EatsEvent() override { return true; }
    CRect GetRect() override;
    int GetZ() override;

    CSprite* GetTarget() const { return myTarget.get(); }
    bool IsDragging() const { return myDragging; }

private:
    std::unique_ptr<CSprite> myTarget;
    bool myDragging;
    int myGrabX;
    int myGrabY;
    bool myEnabled;
};

} // namespace tarn
