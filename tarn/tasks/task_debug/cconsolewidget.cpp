#include "tarn/tasks/task_debug/cconsolewidget.h"

#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tarn/tasks/task_debug/cloglistenerforconsole.h"
#include "tarn/tasks/task_debug/clotsatextsprite.h"
#include "tarn/ui/cwidgetfactory.h"

namespace tarn
{
namespace ui
{

// Before its registrar: the registration stores the name here.
std::string CConsoleWidget::ourTypeName;

namespace
{
CWidgetRegistrar<CConsoleWidget> s_registerConsoleWidget("CConsoleWidget");
} // namespace

CConsoleWidget::CConsoleWidget() = default;

CConsoleWidget::CConsoleWidget(CWidget* parent, const std::string& name)
    : CWidget(parent, CRect(0, 0, 400, 180), false, name, ""), myFont(new CFont)
{
    CSystemFontLoader(myFont.get(), "");
    CLogListenerForConsole* log = GetConsoleLogListener();
    if (log)
        log->SetFont(myFont.get());
    CLotsaTextSprite* view = new CLotsaTextSprite(400, 180);
    view->SetSource(log);
    view->SetLayer(CScreenLayer::GetSingletonPtr());
    SetSprite(CSmartPtr<CSprite>(view));
    SetLayout("parent.x", "parent.y", "parent.w", "parent.h - 20");
}

CConsoleWidget::~CConsoleWidget()
{
    CLogListenerForConsole* log = GetConsoleLogListener();
    // A newer console widget may have handed the listener its own font meanwhile.
    if (myFont && log && log->GetFont() == myFont.get())
        log->SetFont(nullptr);
    myFont.reset();
}

} // namespace ui
} // namespace tarn
