// Frame creators: the frame factory (cframefactory.h) keeps one per frame type and calls Create() to
// build a fresh frame of that type. CFrameCreator<T> builds a T with its default constructor; the
// caller owns what Create() returns.
#pragma once

namespace tarn
{

class IFrame;

class IFrameCreator
{
public:
    virtual ~IFrameCreator() {}
    virtual IFrame* Create() = 0;
};

template <class T> class CFrameCreator : public IFrameCreator
{
public:
    IFrame* Create() override { return new T; }
};

} // namespace tarn
