/*
 * Queues raw keys as they arrive and works them off in Update, so listeners run there and not
 * inside the dispatcher's walk. Handling a key first records its state, then merges two lists
 * sorted by priority, the listeners tied to the key and those of all keys, until one eats the key.
 * CKeyboard forwards to CKeyboardImpl and keeps it registered with the dispatcher.
 */
#include "tarn/inputdevice/ckeyboard.h"

#include "tarn/inputdevice/cinputdispatcher.h"

#include <cstring>

namespace tarn
{

bool CKeyCombination::Fire(int)
{
    return AllKeysDown();
}

// A key code outside the table counts as not down, so a combination holding one is never complete.
bool CKeyCombination::AllKeysDown() const
{
    // Of the two AddKeyListener overloads only the one taking a vector hands over the table.
    if (!myKeyStates)
        return false;
    for (int key : myKeys)
        if (key < 0 || key >= kKeyCodeCount || myKeyStates[key] == 0)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------

CKeyboardImpl::CKeyboardImpl()
{
    std::memset(myKeyStates, 0, sizeof(myKeyStates));
}

void CKeyboardImpl::Update()
{
    // A key leaves its queue before its listeners run.
    const auto drain = [this](std::deque<int>& queue, bool down)
    {
        while (!queue.empty())
        {
            const int key = queue.front();
            queue.pop_front();
            HandleKey(key, down);
        }
    };
    // All downs go before all ups, so two keys tapped one after the other within a single pass are
    // both down when the second is handled, and a combination of them is met.
    drain(myDownQueue, true);
    drain(myUpQueue, false);
}

void CKeyboardImpl::AddKeyListener(int key, const CSmartPtr<CKeyboardListener>& listener, int priority)
{
    if (listener.IsNull())
        return;
    // Set before Insert because PriorityLess reads the priority from the listener. It belongs to
    // the listener, not to the tie: adding it again with another value changes it for its earlier
    // keys too.
    listener->SetPriority(priority);
    myKeyListeners.Insert(key, listener);
}

void CKeyboardImpl::AddKeyListener(const std::vector<int>& keys, const CSmartPtr<CKeyboardListener>& listener,
                                   int priority)
{
    if (listener.IsNull())
        return;
    listener->SetPriority(priority);
    // The listener gets a pointer to the live table, not a copy, so it sees later changes without
    // being told.
    listener->SetKeyStates(myKeyStates);
    for (int key : keys)
        myKeyListeners.Insert(key, listener);
}

void CKeyboardImpl::AddListener(CKeyboardListener* listener, int priority)
{
    if (!listener)
        return;
    listener->SetPriority(priority);
    // The entry is shared so that a snapshot in HandleKey can still read its removed mark after it
    // has left the list.
    myAllKeysListeners.push_back(std::make_shared<CAllKeysEntry>(listener));
    // Stable: among equal priorities the one added first stays first.
    myAllKeysListeners.sort([](const AllKeysEntryPtr& left, const AllKeysEntryPtr& right)
                            { return PriorityLess()(left->listener, right->listener); });
}

void CKeyboardImpl::RemoveListener(CKeyboardListener* listener)
{
    for (std::list<AllKeysEntryPtr>::iterator it = myAllKeysListeners.begin(); it != myAllKeysListeners.end();
         ++it)
    {
        if ((*it)->listener == listener)
        {
            // A walk holding the entry skips it from now on.
            (*it)->removed = true;
            myAllKeysListeners.erase(it);
            return;
        }
    }
}

bool CKeyboardImpl::Turn(CKeyboardListener* listener, int key, bool down, const bool* gone)
{
    // A listener that does not want the direction cannot eat the key either; by default key
    // releases pass it by.
    if (down ? !listener->WantsKeyDown() : !listener->WantsKeyUp())
        return false;
    if (down)
        listener->OnKeyDown(key);
    else
        listener->OnKeyUp(key);
    // A listener that left the list in its own call may be gone.
    return !(gone && *gone) && listener->EatsEvent();
}

void CKeyboardImpl::HandleKey(int key, bool down)
{
    // The state changes before any listener runs, so a combination of 306 and 113 finds 113
    // already down while handling that very key.
    if (key >= 0 && key < kKeyCodeCount)
        myKeyStates[key] = down ? 1 : 0;
    if (!myKeyListeners.HasKey(key))
        return;

    // Snapshots: listeners added while the key is handled wait for the next key.
    const std::list<CSmartPtr<CKeyboardListener>>& tiedList = myKeyListeners.Get(key);
    const std::vector<CSmartPtr<CKeyboardListener>> tied(tiedList.begin(), tiedList.end());
    const std::vector<AllKeysEntryPtr> all(myAllKeysListeners.begin(), myAllKeysListeners.end());

    // next carries on across the tied listeners, which merges the lists. Tied priorities 5 and 10
    // with all-keys priorities 5, 7 and 20 give the order all 5, tied 5, all 7, tied 10, all 20.
    size_t next = 0;
    for (const CSmartPtr<CKeyboardListener>& listener : tied)
    {
        // The all-keys listeners of smaller or equal priority go first.
        for (; next < all.size(); ++next)
        {
            // Tested before the listener is touched, since a removed one may already be deleted.
            if (all[next]->removed)
                continue;
            if (all[next]->listener->GetPriority() > listener->GetPriority())
                break;
            if (Turn(all[next]->listener, key, down, &all[next]->removed))
                return;
        }
        // No mark is needed here: the snapshot's smart pointer holds the tied listener.
        if (Turn(listener.Get(), key, down, nullptr))
            return;
    }
    // The all-keys listeners of larger priority than the last tied one.
    for (; next < all.size(); ++next)
        if (!all[next]->removed && Turn(all[next]->listener, key, down, &all[next]->removed))
            return;
}

// ---------------------------------------------------------------------------------------------------

CKeyboard::CKeyboard() : myImpl(new CKeyboardImpl)
{
    CInputDispatcher::GetSingletonPtr()->AddKeyListener(myImpl.get());
}

CKeyboard::~CKeyboard()
{
    // Unregisters while the implementation is still whole. Its base destructor does so again, and
    // erasing an absent pointer changes nothing.
    CInputDispatcher::GetSingletonPtr()->RemoveKeyListener(myImpl.get());
}

void CKeyboard::Update()
{
    myImpl->Update();
}

void CKeyboard::AddKeyListener(int key, const CSmartPtr<CKeyboardListener>& listener, int priority)
{
    myImpl->AddKeyListener(key, listener, priority);
}

void CKeyboard::AddKeyListener(const std::vector<int>& keys, const CSmartPtr<CKeyboardListener>& listener,
                               int priority)
{
    myImpl->AddKeyListener(keys, listener, priority);
}

void CKeyboard::AddListener(CKeyboardListener* listener, int priority)
{
    myImpl->AddListener(listener, priority);
}

void CKeyboard::RemoveListener(CKeyboardListener* listener)
{
    myImpl->RemoveListener(listener);
}

// The first call also registers the keyboard with the dispatcher, so keys from before it are not
// queued.
CSmartPtr<CKeyboard> GetKeyboard()
{
    // Function-local: the keyboard may be asked for during static initialisation.
    static CSmartPtr<CKeyboard> keyboard;
    if (keyboard.IsNull())
        keyboard = new CKeyboard;
    return keyboard;
}

} // namespace tarn
