// CTextInputWidget: a one-line text field. It keeps a text and a cursor index, shows the text through
// its own sprite (a text sprite) and a caret sprite at the cursor while it has the focus. Every key-down
// is first a signal: Backspace, Delete, Left, Right, Home and End are connected to the editing
// operations inside the widget; Return, Tab, Up and Down only to what the owner connects. Any other key
// with a character inserts it (control characters too).
//     CTextInputWidget* in = new CTextInputWidget(area, CRect(0, 0, 200, 16), true, "input",
//                                                 "data/gui/text_input.xml", "data/gui/text_cursor.gif");
//     in->myOnReturn.Connect(new CSlot(console, &CConsole::OnReturn));
// The pointer shows the text cursor over the field and the arrow when it leaves. The signals own their
// slots; the widget owns its caret sprite.
#pragma once

#include "tarn/ui/cwidget.h"
#include "tarn/utils/signalslot/csignal.h"

#include <string>

namespace tarn
{
namespace ui
{

class CTextInputWidget : public CWidget
{
public:
    CTextInputWidget();
    CTextInputWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                     const std::string& spriteFile, const std::string& caretFile);
    ~CTextInputWidget() override;

    // Mouse out: the arrow; mouse over: the text cursor; a press: PlaceCursorAt.
    void OnEvent(CWidgetEvent& event) override;
    // Key-downs only.
    void OnKeyEvent(CWidgetEvent& event) override;
    // Focus gained shows the caret, focus lost hides it; any other type is logged as an error.
    void OnFocusEvent(CWidgetEvent& event) override;
    // Gives the caret the widget's depth; the widget's own sprite keeps the depth it was given.
    void UpdateSpriteDepth() override;

    // Nothing for the current text; else stores it and clamps the cursor.
    virtual void SetText(const std::string& text);
    virtual std::string GetText() { return myText; }
    virtual void EraseBefore();
    virtual void EraseAt();
    virtual void InsertChar(char character);
    virtual void CursorLeft();
    virtual void CursorRight();
    virtual void CursorHome();
    virtual void CursorEnd();
    // Before the character under the point (before the last one right of the text); only with the caret.
    virtual void PlaceCursorAt(const CPoint& point);
    // Stores a new text and hands it to the sprite.
    virtual void StoreText(const std::string& text);

    void ShowCaret();
    void HideCaret();
    // Moves the caret to the cursor's place.
    void UpdateCaret();

    int GetCursor() const { return myCursor; }
    CSmartPtr<CSprite> GetCaret() const { return myCaret; }

    CSignal myOnBackspace;
    CSignal myOnReturn;
    CSignal myOnTab;
    CSignal myOnUp;
    CSignal myOnDown;
    CSignal myOnLeft;
    CSignal myOnRight;
    CSignal myOnDelete;
    CSignal myOnHome;
    CSignal myOnEnd;

    static std::string ourTypeName;

private:
    void Init();
    int Length() const { return static_cast<int>(myText.size()); }
    int TextWidth(int characters);

    std::string myText;
    std::string myCaretFile;
    CSmartPtr<CSprite> myCaret;
    int myCursor;
    bool myCaretShown;
};

} // namespace ui
} // namespace tarn
