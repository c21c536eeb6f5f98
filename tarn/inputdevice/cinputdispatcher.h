// CInputDispatcher: the hub between the raw input source (the event task, the mouse player) and the
// input consumers. Every key, mouse and focus event goes to every registered listener of its kind, in
// ascending order of the listeners' addresses; every resize goes to the resize connections in list order.
// Cursor requests go to the one cursor controller, or nowhere while none is set.
//
//     CInputDispatcher* d = CInputDispatcher::GetSingletonPtr();
//     d->AddWindowListener(&listener);      // resize connection + focus changes
//     d->SetActive(false);                  // every window listener's OnActive(false)
//     d->AddResizeListener(&screenRect);    // Resize(w, h) stores w and h into the rectangle
//
// A CStaticSingleton: created on first use and never deleted. It owns the resize functors, not the
// listeners; each listener interface unregisters itself in its destructor.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/inputdevice/cresizefunctor.h"
#include "tarn/inputdevice/icursorcontroller.h"
#include "tarn/inputdevice/irawkeylistener.h"
#include "tarn/inputdevice/irawmouselistener.h"
#include "tarn/inputdevice/iwindowlistener.h"

#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace tarn
{

class CInputDispatcher : public CStaticSingleton<CInputDispatcher>
{
public:
    ~CInputDispatcher() override;

    void KeyDown(int key, char ch);
    void KeyUp(int key, char ch);
    void MouseMove(int x, int y, int dx, int dy);
    void MouseButtonDown(int mask);
    void MouseButtonUp(int mask);
    void SetActive(bool gained);
    // Stores the size, then calls every resize connection in list order, until one refuses the size.
    void Resize(int w, int h);
    // Called by a resize connection while it is called (the window task, when no video mode of that size
    // can be had): the later connections are not told, and the last size stays.
    void RefuseResize() { myRefused = true; }

    // The last size given to Resize; 0 before the first.
    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }

    void AddKeyListener(IRawKeyListener* listener) { myKeyListeners.insert(listener); }
    void RemoveKeyListener(IRawKeyListener* listener) { myKeyListeners.erase(listener); }
    void AddMouseListener(IRawMouseListener* listener) { myMouseListeners.insert(listener); }
    void RemoveMouseListener(IRawMouseListener* listener) { myMouseListeners.erase(listener); }
    void AddWindowListener(IWindowListener* listener);
    void RemoveWindowListener(IWindowListener* listener);

    // Connects target: a new entry keyed by the target's address text, appended (or put in front when
    // CResizeFunctor<T>::kGoesFirst). Connecting one object twice gives two entries.
    template <class T> void AddResizeListener(T* target)
    {
        Entry entry(AddressKey(target), std::make_unique<CResizeFunctor<T>>(target));
        if (CResizeFunctor<T>::kGoesFirst)
            myResizeConnections.push_front(std::move(entry));
        else
            myResizeConnections.push_back(std::move(entry));
    }

    // Removes every entry whose key is the target's address text, whatever its target type.
    template <class T> void RemoveResizeListener(T* target) { RemoveResizeKey(AddressKey(target)); }

    // The event task sets itself here at its start and clears it (null) at its stop.
    void SetCursorController(ICursorController* controller) { myCursorController = controller; }
    void ShowCursor();
    void HideCursor();
    void SetCursor(int kind);
    void GrabInput(bool grab);

private:
    friend class CStaticSingleton<CInputDispatcher>;
    CInputDispatcher();

    typedef std::pair<std::string, std::unique_ptr<IResizeFunctor>> Entry;

    // The text a standard output stream prints for the address.
    static std::string AddressKey(const void* address);
    void RemoveResizeKey(const std::string& key);

    std::list<Entry> myResizeConnections;
    int myWidth;
    int myHeight;
    std::set<IWindowListener*> myWindowListeners;
    std::set<IRawKeyListener*> myKeyListeners;
    std::set<IRawMouseListener*> myMouseListeners;
    ICursorController* myCursorController;
    // The connection being called refused the size.
    bool myRefused;
};

} // namespace tarn
