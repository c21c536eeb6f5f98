// CConsoleWidget (tarn::ui): the developer console's log view, a widget showing the end of the console
// log listener (cloglistenerforconsole.h) through a CLotsaTextSprite on the screen layer. It covers its
// parent but for a 20-pixel band at the bottom:
//
//     new CConsoleWidget(window->GetClientArea(), "Dev-tool: console");
//
// Each console widget builds its own built-in font and hands it to the listener, which measures and
// draws with it; the widget takes the font back at its end only while the listener still has that very
// font. Registered in the widget factory as "CConsoleWidget" (the default-constructed widget has no font
// and no sprite). The widget owns its font; its sprite belongs to the smart pointers.
#pragma once

#include "tarn/ui/cwidget.h"

#include <memory>
#include <string>

namespace tarn
{

class CFont;

namespace ui
{

class CConsoleWidget : public CWidget
{
public:
    CConsoleWidget();
    CConsoleWidget(CWidget* parent, const std::string& name);
    ~CConsoleWidget() override;

    CFont* GetFont() const { return myFont.get(); }

    static std::string ourTypeName;

private:
    std::unique_ptr<CFont> myFont;
};

} // namespace ui
} // namespace tarn
