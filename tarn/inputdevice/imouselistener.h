// IMouseListener: a listener of CMouse, either positional (added with CMouse::AddListener and hit-tested
// against GetRect at the last pointer position) or global (CMouse::AddGlobalListener, sees every event).
// Constructing one registers it nowhere; destroying it removes every occurrence of it from the mouse.
// Buttons come as the mask 1 left, 2 middle, 4 right, 8 wheel up, 16 wheel down.
#pragma once

#include "tarn/utils/math/crect.h"

namespace tarn
{

class IMouseListener
{
public:
    IMouseListener() {}
    virtual ~IMouseListener();

    virtual void OnMove(int x, int y) = 0;
    virtual void OnMotion(int dx, int dy) = 0;
    // The pointer, now at (x, y), is no longer over this listener.
    virtual void OnLeave(int x, int y) = 0;
    virtual void OnButtonDown(int button) = 0;
    virtual void OnButtonUp(int button) = 0;
    // True stops a positional walk at this listener.
    virtual bool EatsEvent() = 0;
    // The hit rectangle of a positional listener, in screen pixels.
    virtual CRect GetRect() = 0;
    // Depth of the listener; the mouse never asks it.
    virtual int GetZ() = 0;

    IMouseListener(const IMouseListener&) = delete;
    IMouseListener& operator=(const IMouseListener&) = delete;
};

} // namespace tarn
