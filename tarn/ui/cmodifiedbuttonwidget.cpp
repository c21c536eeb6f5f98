/*
 * Registers CModifiedButtonWidget under its type name through a static object built at program
 * start, and defines its destructor.
 */
#include "tarn/ui/cmodifiedbuttonwidget.h"

#include "tarn/ui/cwidgetfactory.h"

namespace tarn
{
namespace ui
{

std::string CModifiedButtonWidget::ourTypeName;

namespace
{
const CWidgetRegistrar<CModifiedButtonWidget> s_registerModifiedButton("CModifiedButtonWidget");
} // namespace

CModifiedButtonWidget::~CModifiedButtonWidget() {}

} // namespace ui
} // namespace tarn
