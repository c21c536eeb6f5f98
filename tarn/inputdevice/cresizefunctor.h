// Resize connections of the input dispatcher: IResizeFunctor forwards a new window size to one target;
// CResizeFunctor<T> does it for a target of type T.
//   - primary template: target->OnResize(w, h) (window listeners, and any target with that call);
//   - CResizeFunctor<CRect>: stores w and h into the rectangle, x and y stay.
// A target type whose call differs specialises CResizeFunctor<T> beside its own class, with the same
// members. Its `kGoesFirst` tells CInputDispatcher::AddResizeListener where the entry goes: false appends
// it, true puts it in front of every other connection (the window task, which must set the new video
// mode before anyone else sees the new size).
#pragma once

#include "tarn/utils/math/crect.h"

namespace tarn
{

class IResizeFunctor
{
public:
    virtual ~IResizeFunctor() {}
    virtual void Call(int w, int h) = 0;
};

template <class T> class CResizeFunctor : public IResizeFunctor
{
public:
    static constexpr bool kGoesFirst = false;

    explicit CResizeFunctor(T* target) : myTarget(target) {}
    void Call(int w, int h) override { myTarget->OnResize(w, h); }

private:
    T* myTarget;
};

template <> class CResizeFunctor<CRect> : public IResizeFunctor
{
public:
    static constexpr bool kGoesFirst = false;

    explicit CResizeFunctor(CRect* target) : myTarget(target) {}
    void Call(int w, int h) override
    {
        myTarget->w = w;
        myTarget->h = h;
    }

private:
    CRect* myTarget;
};

} // namespace tarn
