// CWindowWidget: a movable, resizable window: a title bar that drags it and maximizes it on a double
// click, a maximize and a close button, and a client area for the owner's widgets. Dragging the 2-pixel
// frame (corners 20 pixels) resizes it (at least 100 x 50) and shows a resize cursor; any press raises
// it among its siblings; the close button only raises the closed flag, which the owner polls.
//     CWindowWidget* w = new CWindowWidget(desktop, CRect(10, 10, 400, 200), false, "log",
//     "data/gui/background.png"); new CTextInputWidget(w->GetClientArea(), CRect(0, 0, 200, 16), true,
//     "input", file, caret); if (w->IsClosed()) delete w;
// Pictures: "data/gui/titlebar.gif", "data/gui/maximize.gif", "data/gui/close.gif". Border flags: 1 left,
// 2 right, 4 top, 8 bottom. The children belong to the widget tree.
#pragma once

#include "tarn/ui/cwidget.h"

#include <string>

namespace tarn
{
namespace ui
{

class CButtonWidget;

class CWindowWidget : public CWidget
{
public:
    CWindowWidget();
    // The sprite file is the window's background picture.
    CWindowWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                  const std::string& spriteFile);
    ~CWindowWidget() override;

    // A press raises the window, then the routing.
    void HandleEvent(CWidgetEvent& event) override;
    // Frame drags through the drag-capture list, and the resize cursors.
    void OnEvent(CWidgetEvent& event) override;
    void OnParentResized(const CRect& old) override;
    virtual CWidget* GetClientArea() { return myClientArea; }

    bool IsClosed() const { return myClosed; }
    void Close() { myClosed = true; }
    void ToggleMaximize();
    // (px, py): where the window's top-left corner would go following the pointer.
    void ResizeByBorder(int borders, int px, int py);
    // The border flags of the frame band under the point; 0 outside the window or off the frame.
    int GetBorderAt(const CPoint& point);
    // The resize cursor for the border under the point, else kNoCursor.
    int GetBorderCursor(const CPoint& point);

    void OnTitleClicked() { BringToFront(); }
    void OnTitleDragged(int dx, int dy) { MoveBy(dx, dy); }

    static std::string ourTypeName;

private:
    void CreateChildren();

    CButtonWidget* myMaximizeButton;
    CButtonWidget* myCloseButton;
    CButtonWidget* myTitleBar;
    CWidget* myClientArea;
    bool myClosed;
    bool myResizable;
    bool myMaximized;
    CRect myRestoreRect;
    int myResizeBorders;
    int myResizeButtons;
    bool myResizing;
    CPoint myResizeOffset;
    bool myCursorChanged;
    int myMinWidth;
    int myMinHeight;
};

} // namespace ui
} // namespace tarn
