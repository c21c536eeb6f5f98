// The widget events: short-lived values built on the sender's stack and passed by reference, with
// their type numbers, the bits of a mouse-button mask and the key symbols the widgets act on.
//     CMouseEvent press(kButtonDownEvent, CPoint(10, 20), kLeftButton, &mouseInfo);
//     CMouseEvent over(kMouseOverEvent, press);   // same point, buttons and mouse information
// Nobody keeps an event; the mouse information is not owned.
#pragma once

#include "tarn/utils/math/cpoint.h"

namespace tarn
{
namespace ui
{

// Event types. CMouseEvent:
constexpr int kMouseMoveEvent = 1;
constexpr int kMouseOutEvent = 2;  // the pointer left this widget for another one
constexpr int kMouseOverEvent = 3; // the pointer reached this widget
constexpr int kButtonDownEvent = 4;
constexpr int kButtonUpEvent = 5;
// CKeyEvent:
constexpr int kKeyDownEvent = 6; // also sent for key repeat
constexpr int kKeyUpEvent = 7;
// CFocusEvent:
constexpr int kFocusGainedEvent = 8; // also the desktop's focus request through the tree
constexpr int kFocusLostEvent = 9;

// Bits of a mouse-button mask.
constexpr int kLeftButton = 1;
constexpr int kMiddleButton = 2;
constexpr int kRightButton = 4;
constexpr int kWheelUpButton = 8;
constexpr int kWheelDownButton = 16;

// Key symbols of CKeyEvent: SDL 1.2's numbers (SDLK_BACKSPACE, ...).
constexpr int kBackspaceKey = 8;
constexpr int kTabKey = 9;
constexpr int kReturnKey = 13;
constexpr int kDeleteKey = 127;
constexpr int kUpKey = 273;
constexpr int kDownKey = 274;
constexpr int kRightKey = 275;
constexpr int kLeftKey = 276;
constexpr int kHomeKey = 278;
constexpr int kEndKey = 279;

class IMouseInfo;

class CWidgetEvent
{
public:
    explicit CWidgetEvent(int type) : myType(type) {}
    virtual ~CWidgetEvent() {}

    int GetType() const { return myType; }

protected:
    int myType;
};

class CMouseEvent : public CWidgetEvent
{
public:
    CMouseEvent(int type, const CPoint& point, int buttons, IMouseInfo* mouseInfo)
        : CWidgetEvent(type), myPoint(point), myButtons(buttons), myMouseInfo(mouseInfo)
    {
    }
    // A copy of another mouse event under a new type.
    CMouseEvent(int type, const CMouseEvent& other)
        : CWidgetEvent(type), myPoint(other.myPoint), myButtons(other.myButtons),
          myMouseInfo(other.myMouseInfo)
    {
    }

    CPoint GetPoint() const { return myPoint; }
    int GetButtons() const { return myButtons; }
    IMouseInfo* GetMouseInfo() const { return myMouseInfo; }

private:
    CPoint myPoint;
    int myButtons;
    IMouseInfo* myMouseInfo;
};

class CKeyEvent : public CWidgetEvent
{
public:
    CKeyEvent(int type, int key, char character) : CWidgetEvent(type), myKey(key), myChar(character) {}

    int GetKey() const { return myKey; }
    char GetChar() const { return myChar; }

private:
    int myKey;
    char myChar;
};

class CFocusEvent : public CWidgetEvent
{
public:
    CFocusEvent(int type, const CPoint& point) : CWidgetEvent(type), myHandled(false), myPoint(point) {}

    CPoint GetPoint() const { return myPoint; }

    // Set by the routing when some widget took or already had the focus.
    bool myHandled;

private:
    CPoint myPoint;
};

} // namespace ui
} // namespace tarn
