// CWidgetLayout: the layout expressions of one widget, x, y, w and h, such as "parent.w - 4"
// (CWidget::SetLayout). Owned by its widget.
#pragma once

#include <string>

namespace tarn
{
namespace ui
{

class CWidgetLayout
{
public:
    CWidgetLayout() {}

    std::string myX;
    std::string myY;
    std::string myW;
    std::string myH;
};

} // namespace ui
} // namespace tarn
