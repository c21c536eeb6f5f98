// CWidgetLayout: the layout expressions of one widget, x, y, w and h, such as "parent.w - 4"
// (CWidget::SetLayout). A plain record owned by its widget.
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

    std::string x;
    std::string y;
    std::string w;
    std::string h;
};

} // namespace ui
} // namespace tarn
