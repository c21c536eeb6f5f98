// The widget events: short-lived values built on the sender's stack and passed by reference.
// Types: 1 pointer moved, 2 mouse out, 3 mouse over, 4 button down, 5 button up (CMouseEvent);
// 6 key down (also for key repeat), 7 key up (CKeyEvent); 8 focus gained or a focus request,
// 9 focus lost (CFocusEvent). Button masks: 1 left, 2 middle, 4 right, 8 wheel up, 16 wheel down.
//     CMouseEvent press(4, CPoint(10, 20), 1, &mouseInfo);
//     CMouseEvent over(3, press);            // same point, buttons and mouse information
// Nobody keeps an event; the mouse information is not owned.
#pragma once

#include "tarn/utils/math/cpoint.h"

namespace tarn
{
namespace ui
{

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
