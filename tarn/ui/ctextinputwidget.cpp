/*
 * Edits one line of text around a cursor index and keeps a caret sprite at the matching place.
 * OnKeyEvent emits a signal for each special key; Init has connected six of these to the editing
 * methods, while other keys with a character go to InsertChar. Erasing and inserting check the
 * cursor against the text, change a copy, pass it to StoreText and then call UpdateCaret. The
 * caret sprite lives from ShowCaret to HideCaret, which the focus events call, and UpdateCaret
 * does nothing without it.
 */
#include "tarn/ui/ctextinputwidget.h"

#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/cwidgetspriteadapter.h"
#include "tarn/ui/imouseinfo.h"
#include "tarn/ui/widgetevents.h"
#include "tarn/ui/widgetmath.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/signalslot/cslot.h"

#include <cstdint>

namespace tarn
{
namespace ui
{

std::string CTextInputWidget::ourTypeName;

namespace
{
CWidgetRegistrar<CTextInputWidget> s_registerTextInput("CTextInputWidget");

CWidgetSpriteAdapter* Adapter()
{
    return CWidgetSpriteAdapter::GetSingletonPtr();
}
} // namespace

CTextInputWidget::CTextInputWidget() : myCursor(0), myCaretShown(false)
{
    Init();
}

CTextInputWidget::CTextInputWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                                   const std::string& spriteFile, const std::string& caretFile)
    : CWidget(parent, rect, relative, name, spriteFile), myCaretFile(caretFile), myCursor(0),
      myCaretShown(false)
{
    Init();
}

void CTextInputWidget::Init()
{
    // Focus events must be unblocked here: the desktop skips OnFocusEvent for a widget that blocks
    // kFocusLostEvent, and the caret would then stay on screen.
    SetEventTypeBlocked(kFocusLostEvent, false);
    SetEventTypeBlocked(kFocusGainedEvent, false);
    myOnBackspace.Connect(new CSlot(this, &CTextInputWidget::EraseBefore));
    myOnDelete.Connect(new CSlot(this, &CTextInputWidget::EraseAt));
    myOnLeft.Connect(new CSlot(this, &CTextInputWidget::CursorLeft));
    myOnRight.Connect(new CSlot(this, &CTextInputWidget::CursorRight));
    myOnHome.Connect(new CSlot(this, &CTextInputWidget::CursorHome));
    myOnEnd.Connect(new CSlot(this, &CTextInputWidget::CursorEnd));
}

CTextInputWidget::~CTextInputWidget()
{
    myCaret.Release();
}

void CTextInputWidget::OnEvent(CWidgetEvent& event)
{
    CMouseEvent* mouse = dynamic_cast<CMouseEvent*>(&event);
    if (!mouse)
        return;
    IMouseInfo* info = mouse->GetMouseInfo();
    switch (event.GetType())
    {
    case kMouseOutEvent:
        if (info)
            info->SetCursor(kArrowCursor);
        break;
    case kMouseOverEvent:
        if (info)
            info->SetCursor(kTextCursor);
        break;
    case kButtonDownEvent:
        PlaceCursorAt(mouse->GetPoint());
        break;
    default:
        break;
    }
}

void CTextInputWidget::OnKeyEvent(CWidgetEvent& event)
{
    CKeyEvent* key = dynamic_cast<CKeyEvent*>(&event);
    if (!key || event.GetType() != kKeyDownEvent)
        return;
    switch (key->GetKey())
    {
    case kBackspaceKey:
        myOnBackspace.Emit();
        break;
    case kTabKey:
        myOnTab.Emit();
        break;
    case kReturnKey:
        myOnReturn.Emit();
        break;
    case kDeleteKey:
        myOnDelete.Emit();
        break;
    case kUpKey:
        myOnUp.Emit();
        break;
    case kDownKey:
        myOnDown.Emit();
        break;
    case kRightKey:
        myOnRight.Emit();
        break;
    case kLeftKey:
        myOnLeft.Emit();
        break;
    case kHomeKey:
        myOnHome.Emit();
        break;
    case kEndKey:
        myOnEnd.Emit();
        break;
    default:
        // Zero means the key has no character; inserting it would put a null byte into the text.
        if (key->GetChar() != 0)
            InsertChar(key->GetChar());
        break;
    }
}

void CTextInputWidget::OnFocusEvent(CWidgetEvent& event)
{
    switch (event.GetType())
    {
    case kFocusGainedEvent:
        ShowCaret();
        break;
    case kFocusLostEvent:
        HideCaret();
        break;
    default:
        GetLogger()->Error() << "CTextInputWidget::OnFocusEvent() - Recived an impossible event."
                             << std::endl;
        break;
    }
}

void CTextInputWidget::UpdateSpriteDepth()
{
    if (myCaret.IsValid())
        Adapter()->SetSpriteDepth(myCaret, GetDepth());
}

void CTextInputWidget::SetText(const std::string& text)
{
    if (text == myText)
        return;
    StoreText(text);
    // A shorter text can leave the cursor past its end: with the cursor at 8, a new text of 5
    // characters brings it back to 5.
    const int clamped = myCursor < 0 ? 0 : (myCursor > Length() ? Length() : myCursor);
    if (clamped != myCursor)
    {
        myCursor = clamped;
        UpdateCaret();
    }
}

void CTextInputWidget::StoreText(const std::string& text)
{
    // Callers must pass a changed copy. If they edited myText in place, this test would see no
    // difference and the sprite would keep showing the old text.
    if (text == myText)
        return;
    myText = text;
    Adapter()->SetSpriteText(GetSprite(), myText);
}

void CTextInputWidget::EraseBefore()
{
    if (myText.empty())
        return;
    if (myCursor > Length())
        myCursor = Length();
    // At 0 there is nothing before the cursor to erase. In "abcd" with the cursor at 2, the 'b' at
    // index 1 goes and the cursor becomes 1.
    if (myCursor < 1)
        return;
    std::string text = myText;
    text.erase(static_cast<size_t>(myCursor - 1), 1);
    StoreText(text);
    --myCursor;
    UpdateCaret();
}

void CTextInputWidget::EraseAt()
{
    if (myText.empty())
        return;
    if (myCursor < 0)
        myCursor = 0;
    if (myCursor >= Length())
        return;
    // The cursor index stays, because the following character moves into the gap: "abcd" with the
    // cursor at 1 becomes "acd" with the cursor before 'c'.
    std::string text = myText;
    text.erase(static_cast<size_t>(myCursor), 1);
    StoreText(text);
    UpdateCaret();
}

void CTextInputWidget::InsertChar(char character)
{
    if (myCursor < 0)
        myCursor = 0;
    if (myCursor > Length())
        myCursor = Length();
    std::string text = myText;
    text.insert(static_cast<size_t>(myCursor), 1, character);
    StoreText(text);
    // Stepping past the new character lets typing go on after it: 'x' inserted at 1 in "ab" gives
    // "axb" and cursor 2.
    ++myCursor;
    UpdateCaret();
}

void CTextInputWidget::CursorLeft()
{
    if (myCursor <= 0)
        return;
    --myCursor;
    UpdateCaret();
}

void CTextInputWidget::CursorRight()
{
    if (myCursor >= Length())
        return;
    ++myCursor;
    UpdateCaret();
}

void CTextInputWidget::CursorHome()
{
    if (myCursor == 0)
        return;
    myCursor = 0;
    UpdateCaret();
}

void CTextInputWidget::CursorEnd()
{
    if (myCursor == Length())
        return;
    myCursor = Length();
    UpdateCaret();
}

void CTextInputWidget::PlaceCursorAt(const CPoint& point)
{
    if (!myCaret.IsValid())
        return;
    const std::int64_t dx = std::int64_t(point.x) - myRect.x;
    if (dx <= 0 || myText.empty())
        return;
    // Takes the last index whose preceding text is no wider than dx. With five characters, each 10
    // wide, and dx 25, the widths 0, 10 and 20 pass and 30 ends the loop, so the cursor becomes 2.
    for (int i = 0; i < Length(); ++i)
    {
        if (TextWidth(i) > dx)
            break;
        myCursor = i;
    }
    UpdateCaret();
}

int CTextInputWidget::TextWidth(int characters)
{
    return Adapter()->GetSpriteTextWidth(GetSprite(), myText.substr(0, static_cast<size_t>(characters)));
}

void CTextInputWidget::ShowCaret()
{
    // Without this test a second focus gain would create another caret sprite.
    if (myCaretShown)
        return;
    myCaretShown = true;
    myCaret = Adapter()->CreateSprite(myCaretFile);
    Adapter()->SetSpriteDepth(myCaret, GetDepth());
    UpdateCaret();
}

void CTextInputWidget::HideCaret()
{
    if (!myCaretShown)
        return;
    myCaretShown = false;
    myCaret.Release();
}

void CTextInputWidget::UpdateCaret()
{
    if (!myCaret.IsValid())
        return;
    // The caret stands at the field's left edge plus the width of the text before the cursor, so x
    // 50 and a width of 20 put it at 70. An index outside the text counts as width 0.
    const int w = myCursor >= 0 && myCursor <= Length() ? TextWidth(myCursor) : 0;
    Adapter()->MoveSprite(myCaret, SaturatedInt(std::int64_t(myRect.x) + w), myRect.y);
}

} // namespace ui
} // namespace tarn
