// IRawMouseListener: receives every mouse event the input dispatcher is given: positions in window
// pixels, relative motion as signed deltas, buttons as the mask 1 left, 2 middle, 4 right, 8 wheel up,
// 16 wheel down (0 for any other button). Registered by its owner (CInputDispatcher::AddMouseListener);
// the destructor unregisters it. A listener may remove itself from inside OnButtonUp.
#pragma once

namespace tarn
{

class IRawMouseListener
{
public:
    IRawMouseListener() {}
    virtual ~IRawMouseListener();

    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnMouseMotion(int dx, int dy)
    {
        (void)dx;
        (void)dy;
    }
    virtual void OnButtonDown(int mask) = 0;
    virtual void OnButtonUp(int mask) = 0;

    IRawMouseListener(const IRawMouseListener&) = delete;
    IRawMouseListener& operator=(const IRawMouseListener&) = delete;
};

} // namespace tarn
