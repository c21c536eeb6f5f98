#include "tarn/ui/iwidget.h"

#include "tarn/ui/widgetregisters.h"

namespace tarn
{
namespace ui
{

IWidget::~IWidget()
{
    RemoveFromDragList(this);
    ReleaseKeyReceiver(this);
}

} // namespace ui
} // namespace tarn
