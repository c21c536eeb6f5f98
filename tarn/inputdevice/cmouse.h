// CMouse: turns the dispatcher's raw mouse stream into events for positional listeners (hit-tested at
// the pointer) and global listeners (every event, before any positional listener).
//
//   move:     every global OnMove; then positional listeners holding the point get OnMove until one
//             eats; the old hovered listener gets OnLeave when it is not the new eater. Global listeners
//             alone get OnMotion.
//   press:    every global OnButtonDown; then positional listeners at the last position, each asked
//             EatsEvent before its call, until one eats: that one becomes the pressed listener.
//   release:  every global OnButtonUp; then positional listeners, each asked EatsEvent after its call;
//             a pressed listener the walk did not reach still gets the release, and pressed is cleared.
//
// A listener removed with RemoveListener while it is being called ends that button walk; one that only
// leaves the global list (RemoveGlobalListener) does not. A listener added during a walk is reached by
// that walk; entries removed meanwhile are skipped by every walk. Lists allow duplicates; the remove
// operations take out the first occurrence, a listener's destructor every occurrence.
//
//     CMouse::GetSingletonPtr()->AddListener(&handle);   // positional
//
// A CStaticSingleton, created on first use (registering with the input dispatcher) and never deleted.
// It does not own its listeners.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/inputdevice/irawmouselistener.h"

#include <list>

namespace tarn
{

class IMouseListener;

class CMouse : public CStaticSingleton<CMouse>, public IRawMouseListener
{
public:
    void AddListener(IMouseListener* mouse);
    // The first occurrence from the positional list, then from the global list; clears the pressed,
    // hovered and dispatching listener where it is this one.
    void RemoveListener(IMouseListener* mouse);
    void AddGlobalListener(IMouseListener* mouse);
    // The first occurrence from the global list only.
    void RemoveGlobalListener(IMouseListener* mouse);
    // Every occurrence from both lists, and the pressed, hovered and dispatching references to it.
    void RemoveEveryOccurrence(IMouseListener* mouse);

    // The last pointer position; (0, 0) before the first movement.
    int GetX() const { return myX; }
    int GetY() const { return myY; }

    void HideCursor();
    void ShowCursor();

    void OnMouseMove(int x, int y) override;
    void OnMouseMotion(int dx, int dy) override;
    void OnButtonDown(int mask) override;
    void OnButtonUp(int mask) override;

private:
    friend class CStaticSingleton<CMouse>;
    CMouse();

    // One place in a list. While a walk runs, removed entries are only marked and stay in place, so the
    // walk's position stays valid; they are erased when the last walk ends.
    struct CEntry
    {
        explicit CEntry(IMouseListener* l) : listener(l), removed(false) {}
        IMouseListener* listener;
        bool removed;
    };
    typedef std::list<CEntry> EntryList;

    class CWalk;
    friend class CWalk;

    void RemoveFirst(EntryList& list, IMouseListener* mouse);
    void RemoveAll(EntryList& list, IMouseListener* mouse);
    void ForgetReferences(IMouseListener* mouse);
    void EraseRemoved();
    // The global walk of a button event; down selects OnButtonDown, else OnButtonUp.
    void GlobalButtonWalk(int mask, bool down);

    EntryList myListeners;
    EntryList myGlobalListeners;
    IMouseListener* myPressed;
    IMouseListener* myOver;
    IMouseListener* myDispatching;
    int myX;
    int myY;
    int myWalks;
};

} // namespace tarn
