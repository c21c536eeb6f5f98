/*
 * Delivers raw mouse events to two lists of listeners whose handlers may add, remove or destroy
 * listeners in the middle of a delivery. Each event handler opens a CWalk first; while one lives,
 * removal marks entries instead of erasing them, so iterators and entry pointers stay usable.
 * Button walks also keep the listener being called in myDispatching. ForgetReferences sets that to
 * null when the listener is removed, and the walk checks it before touching the listener again.
 * Moves store the pointer position that later button events are hit-tested against.
 */
#include "tarn/inputdevice/cmouse.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/inputdevice/imouselistener.h"
#include "tarn/utils/math/crect.h"

namespace tarn
{

IMouseListener::~IMouseListener()
{
    // The derived part is already gone here, so the mouse may compare this pointer but must not
    // call through it.
    CMouse::GetSingletonPtr()->RemoveEveryOccurrence(this);
}

// Keeps removed entries in place while it lives (walks nest when a listener's code feeds the mouse).
class CMouse::CWalk
{
public:
    explicit CWalk(CMouse* mouse) : myMouse(mouse) { ++myMouse->myWalks; }
    ~CWalk()
    {
        // Walks nest: an inner walk that ends takes the count from 2 to 1 and keeps the marked
        // entries, on which the outer iterator may stand; the outer one takes it to 0 and erases
        // them.
        if (--myMouse->myWalks == 0)
            myMouse->EraseRemoved();
    }
    CWalk(const CWalk&) = delete;
    CWalk& operator=(const CWalk&) = delete;

private:
    CMouse* myMouse;
};

CMouse::CMouse() : myPressed(nullptr), myOver(nullptr), myDispatching(nullptr), myX(0), myY(0), myWalks(0)
{
    CInputDispatcher::GetSingletonPtr()->AddMouseListener(this);
}

void CMouse::AddListener(IMouseListener* mouse)
{
    myListeners.push_back(CEntry(mouse));
}

void CMouse::RemoveListener(IMouseListener* mouse)
{
    RemoveFirst(myListeners, mouse);
    RemoveGlobalListener(mouse);
    ForgetReferences(mouse);
}

void CMouse::AddGlobalListener(IMouseListener* mouse)
{
    myGlobalListeners.push_back(CEntry(mouse));
}

void CMouse::RemoveGlobalListener(IMouseListener* mouse)
{
    RemoveFirst(myGlobalListeners, mouse);
}

void CMouse::RemoveEveryOccurrence(IMouseListener* mouse)
{
    RemoveAll(myListeners, mouse);
    RemoveAll(myGlobalListeners, mouse);
    ForgetReferences(mouse);
}

void CMouse::HideCursor()
{
    CInputDispatcher::GetSingletonPtr()->HideCursor();
}

void CMouse::ShowCursor()
{
    CInputDispatcher::GetSingletonPtr()->ShowCursor();
}

void CMouse::RemoveFirst(EntryList& list, IMouseListener* mouse)
{
    for (EntryList::iterator it = list.begin(); it != list.end(); ++it)
    {
        // Skipping marked entries lets a second removal during the same walk take the next
        // duplicate instead of the same entry again.
        if (it->removed || it->listener != mouse)
            continue;
        if (myWalks > 0)
            it->removed = true;
        else
            list.erase(it);
        return;
    }
}

void CMouse::RemoveAll(EntryList& list, IMouseListener* mouse)
{
    // The loop head has no increment because erase already returns the entry after the one it took
    // out.
    for (EntryList::iterator it = list.begin(); it != list.end();)
    {
        if (it->listener != mouse)
            ++it;
        else if (myWalks > 0)
            (it++)->removed = true;
        else
            it = list.erase(it);
    }
}

void CMouse::ForgetReferences(IMouseListener* mouse)
{
    if (myPressed == mouse)
        myPressed = nullptr;
    if (myOver == mouse)
        myOver = nullptr;
    if (myDispatching == mouse)
        myDispatching = nullptr;
}

void CMouse::EraseRemoved()
{
    myListeners.remove_if([](const CEntry& e) { return e.removed; });
    myGlobalListeners.remove_if([](const CEntry& e) { return e.removed; });
}

void CMouse::OnMouseMove(int x, int y)
{
    CWalk walk(this);
    for (EntryList::iterator it = myGlobalListeners.begin(); it != myGlobalListeners.end(); ++it)
        if (!it->removed)
            it->listener->OnMove(x, y);

    // Points at the list entry, not the listener: a removed entry stays in place for the length of
    // the walk, so its flag can still be read after OnLeave.
    const CEntry* eater = nullptr;
    for (EntryList::iterator it = myListeners.begin(); it != myListeners.end(); ++it)
    {
        // The removed flag is tested first because a removed listener may be destroyed, and
        // GetRect must not be called on it.
        if (it->removed || !PointInRect(it->listener->GetRect(), x, y))
            continue;
        it->listener->OnMove(x, y);
        // A listener that was removed in its own call is not asked.
        if (!it->removed && it->listener->EatsEvent())
        {
            eater = &*it;
            break;
        }
    }

    IMouseListener* newOver = eater ? eater->listener : nullptr;
    if (myOver && myOver != newOver)
        myOver->OnLeave(x, y);
    // The eater may have been removed during the leave.
    myOver = eater && !eater->removed ? eater->listener : nullptr;
    // Stored after the calls, so GetX and GetY inside OnMove and OnLeave still give the position
    // before this move.
    myX = x;
    myY = y;
}

void CMouse::OnMouseMotion(int dx, int dy)
{
    CWalk walk(this);
    for (EntryList::iterator it = myGlobalListeners.begin(); it != myGlobalListeners.end(); ++it)
        if (!it->removed)
            it->listener->OnMotion(dx, dy);
}

void CMouse::GlobalButtonWalk(int mask, bool down)
{
    for (EntryList::iterator it = myGlobalListeners.begin(); it != myGlobalListeners.end(); ++it)
    {
        if (it->removed)
            continue;
        myDispatching = it->listener;
        if (down)
            myDispatching->OnButtonDown(mask);
        else
            myDispatching->OnButtonUp(mask);
        // RemoveListener of the listener being called ends the walk.
        if (!myDispatching)
            return;
    }
}

void CMouse::OnButtonDown(int mask)
{
    CWalk walk(this);
    GlobalButtonWalk(mask, true);

    for (EntryList::iterator it = myListeners.begin(); it != myListeners.end(); ++it)
    {
        if (it->removed || !PointInRect(it->listener->GetRect(), myX, myY))
            continue;
        IMouseListener* listener = it->listener;
        myDispatching = listener;
        const bool eats = listener->EatsEvent();
        listener->OnButtonDown(mask);
        // Null means the listener was removed in its own call and may be destroyed; returning here
        // also keeps it out of myPressed.
        if (!myDispatching)
            return;
        if (eats)
        {
            myPressed = listener;
            break;
        }
    }
    myDispatching = nullptr;
}

void CMouse::OnButtonUp(int mask)
{
    CWalk walk(this);
    GlobalButtonWalk(mask, false);

    bool reachedPressed = false;
    for (EntryList::iterator it = myListeners.begin(); it != myListeners.end(); ++it)
    {
        if (it->removed || !PointInRect(it->listener->GetRect(), myX, myY))
            continue;
        IMouseListener* listener = it->listener;
        myDispatching = listener;
        listener->OnButtonUp(mask);
        if (!myDispatching)
            return;
        // Noted so that the fallback after the walk does not send the pressed listener the same
        // release twice.
        if (listener == myPressed)
            reachedPressed = true;
        if (listener->EatsEvent())
            break;
    }
    myDispatching = nullptr;

    // The listener that took the press hears its release wherever the pointer is now.
    if (!reachedPressed && myPressed)
    {
        myPressed->OnButtonUp(mask);
        myPressed = nullptr;
    }
}

} // namespace tarn
