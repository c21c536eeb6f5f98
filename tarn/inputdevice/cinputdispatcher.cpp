/*
 * Hands each incoming event straight on to the registered listeners, within the caller's call and
 * without queueing. Key, mouse and focus events walk sets of pointers, while a resize walks a list
 * of functors whose entries are found again by the text of their target's address. A resize can be
 * refused midway, which restores the stored size. Cursor requests pass through to the controller.
 */
#include "tarn/inputdevice/cinputdispatcher.h"

#include <sstream>

namespace tarn
{

// The listener interfaces unregister themselves, so the dispatcher never calls a destroyed listener.
IWindowListener::~IWindowListener()
{
    CInputDispatcher::GetSingletonPtr()->RemoveWindowListener(this);
}

IRawKeyListener::~IRawKeyListener()
{
    CInputDispatcher::GetSingletonPtr()->RemoveKeyListener(this);
}

IRawMouseListener::~IRawMouseListener()
{
    CInputDispatcher::GetSingletonPtr()->RemoveMouseListener(this);
}

CInputDispatcher::CInputDispatcher() : myWidth(0), myHeight(0), myCursorController(nullptr), myRefused(false)
{
}

CInputDispatcher::~CInputDispatcher() = default;

// Every walk steps past a listener before calling it, so a listener that removes itself from its own
// callback leaves the walk intact (a mouse listener may do so inside OnButtonUp).

void CInputDispatcher::KeyDown(int key, char ch)
{
    for (auto it = myKeyListeners.begin(); it != myKeyListeners.end();)
    {
        IRawKeyListener* listener = *it++;
        // The character goes first, so that the listener has it when the key arrives.
        listener->SetChar(ch);
        listener->OnKeyDown(key);
    }
}

void CInputDispatcher::KeyUp(int key, char ch)
{
    for (auto it = myKeyListeners.begin(); it != myKeyListeners.end();)
    {
        IRawKeyListener* listener = *it++;
        listener->SetChar(ch);
        listener->OnKeyUp(key);
    }
}

void CInputDispatcher::MouseMove(int x, int y, int dx, int dy)
{
    for (auto it = myMouseListeners.begin(); it != myMouseListeners.end();)
    {
        IRawMouseListener* listener = *it++;
        // The same listener is called twice, so it must survive its own OnMouseMove.
        listener->OnMouseMove(x, y);
        listener->OnMouseMotion(dx, dy);
    }
}

void CInputDispatcher::MouseButtonDown(int mask)
{
    for (auto it = myMouseListeners.begin(); it != myMouseListeners.end();)
        (*it++)->OnButtonDown(mask);
}

void CInputDispatcher::MouseButtonUp(int mask)
{
    for (auto it = myMouseListeners.begin(); it != myMouseListeners.end();)
        (*it++)->OnButtonUp(mask);
}

void CInputDispatcher::SetActive(bool gained)
{
    for (auto it = myWindowListeners.begin(); it != myWindowListeners.end();)
        (*it++)->OnActive(gained);
}

// The new size is stored before the calls, so a connection that asks GetWidth sees it. If the
// second of three connections refuses 1024 x 768 after 800 x 600, the first has been told 1024 x
// 768, the third hears nothing, and GetWidth answers 800 again.
void CInputDispatcher::Resize(int w, int h)
{
    const int oldWidth = myWidth;
    const int oldHeight = myHeight;
    myWidth = w;
    myHeight = h;
    // Drops a refusal made outside a resize, which would otherwise stop this one after its first
    // connection.
    myRefused = false;
    for (auto it = myResizeConnections.begin(); it != myResizeConnections.end();)
    {
        (it++)->second->Call(w, h);
        if (myRefused)
        {
            myWidth = oldWidth;
            myHeight = oldHeight;
            break;
        }
    }
    myRefused = false;
}

void CInputDispatcher::AddWindowListener(IWindowListener* listener)
{
    AddResizeListener(listener);
    myWindowListeners.insert(listener);
}

void CInputDispatcher::RemoveWindowListener(IWindowListener* listener)
{
    // Adding and removing both start from the IWindowListener pointer, so the address texts agree
    // even where that base lies at another address than the whole object.
    RemoveResizeListener(listener);
    myWindowListeners.erase(listener);
}

void CInputDispatcher::ShowCursor()
{
    // A request made while no controller is set is dropped; setting one later does not replay it.
    if (myCursorController)
        myCursorController->ShowCursor();
}

void CInputDispatcher::HideCursor()
{
    if (myCursorController)
        myCursorController->HideCursor();
}

void CInputDispatcher::SetCursor(int kind)
{
    if (myCursorController)
        myCursorController->SetCursor(kind);
}

void CInputDispatcher::GrabInput(bool grab)
{
    if (myCursorController)
        myCursorController->GrabInput(grab);
}

std::string CInputDispatcher::AddressKey(const void* address)
{
    std::ostringstream text;
    text << address;
    return text.str();
}

void CInputDispatcher::RemoveResizeKey(const std::string& key)
{
    // Goes through the whole list, since one object may be connected more than once. erase answers
    // the next entry, so only the other branch advances.
    for (auto it = myResizeConnections.begin(); it != myResizeConnections.end();)
    {
        if (it->first == key)
        {
            it = myResizeConnections.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

} // namespace tarn
