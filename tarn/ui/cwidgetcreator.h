// CWidgetCreator: makes a widget of one registered type (CWidgetFactory). CWidgetCreatorOf<T> makes a
// new default-constructed T; the caller owns what Create returns (the desktop's creator hands out the
// one desktop instead).
#pragma once

namespace tarn
{
namespace ui
{

class CWidget;

class CWidgetCreator
{
public:
    virtual ~CWidgetCreator() {}
    virtual CWidget* Create() = 0;
};

template <class T> class CWidgetCreatorOf : public CWidgetCreator
{
public:
    CWidget* Create() override { return new T; }
};

} // namespace ui
} // namespace tarn
