// CKeyboard: the keyboard service. Raw keys from the input dispatcher are only queued; Update (once per
// pass, from the keyboard task) handles every queued down, then every queued up: it sets the key's state
// and, when at least one listener is tied to the key, gives the tied listeners and the listeners of all
// keys their turns in ascending priority. A listener that eats a key ends its handling.
//
//     CSmartPtr<CKeyboardListener> quit(new CKeyCommand("quit"));   // tarn/tasks/ckeycommand.h
//     GetKeyboard()->AddKeyListener(27, quit, 10);                      // escape quits
//     GetKeyboard()->AddKeyListener({306, 113}, CSmartPtr<CKeyboardListener>(new CKeyCombination({306,
//     113})), 10); GetKeyboard()->AddListener(&filter, 5);   // sees every key that has a tied listener
//
// Order among equal priorities: the tied listener added last comes first, the all-keys listener added
// first comes first, and an all-keys listener goes before a tied listener of its own priority. Tied
// listeners are shared (CSmartPtr) and live as long as the keyboard; all-keys listeners are not owned.
// A listener may add listeners or remove all-keys listeners from its callback: each handling walks a
// snapshot, skips entries removed meanwhile and reaches new entries from the next key on.
//
// The key actions that run command lines (CKeyCommand, CKeyCombinationCommand) are the keyboard task's
// (tarn/tasks).
#pragma once

#include "tarn/inputdevice/irawkeylistener.h"
#include "tarn/inputdevice/keynames.h"
#include "tarn/utils/containers/map/cmaphelpersorted.h"
#include "tarn/utils/smartptr/csmartptr.h"

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tarn
{

class CKeyboardListener
{
public:
    CKeyboardListener() : myPriority(10) {}
    virtual ~CKeyboardListener() {}

    // The listener's action.
    virtual bool Fire(int key) = 0;
    virtual bool WantsKeyUp() { return false; }
    virtual bool WantsKeyDown() { return true; }
    virtual void OnKeyDown(int key) { Fire(key); }
    virtual void OnKeyUp(int key) { Fire(key); }
    // Smaller comes first.
    virtual int GetPriority() const { return myPriority; }
    // Asked after the listener's call: true ends the key's handling.
    virtual bool EatsEvent() { return false; }
    virtual void SetPriority(int priority) { myPriority = priority; }
    // The keyboard's table of 323 key states (1 down, 0 up), for listeners that keep it.
    virtual void SetKeyStates(const char* states) { (void)states; }

private:
    int myPriority;
};

// Answers whether all of its keys are down (true for no keys); false until it is given the key states.
class CKeyCombination : public CKeyboardListener
{
public:
    explicit CKeyCombination(const std::vector<int>& keys) : myKeyStates(nullptr), myKeys(keys) {}
    bool Fire(int key) override;
    void SetKeyStates(const char* states) override { myKeyStates = states; }
    bool AllKeysDown() const;

private:
    const char* myKeyStates;
    std::vector<int> myKeys;
};

// The raw key listener behind CKeyboard: queues, key states and the listener lists.
class CKeyboardImpl : public IRawKeyListener
{
public:
    CKeyboardImpl();

    void OnKeyDown(int key) override { myDownQueue.push_back(key); }
    void OnKeyUp(int key) override { myUpQueue.push_back(key); }

    void Update();
    void AddKeyListener(int key, const CSmartPtr<CKeyboardListener>& listener, int priority);
    void AddKeyListener(const std::vector<int>& keys, const CSmartPtr<CKeyboardListener>& listener,
                        int priority);
    void AddListener(CKeyboardListener* listener, int priority);
    void RemoveListener(CKeyboardListener* listener);

    struct PriorityLess
    {
        bool operator()(const CSmartPtr<CKeyboardListener>& left,
                        const CSmartPtr<CKeyboardListener>& right) const
        {
            return left->GetPriority() < right->GetPriority();
        }
        bool operator()(const CKeyboardListener* left, const CKeyboardListener* right) const
        {
            return left->GetPriority() < right->GetPriority();
        }
    };

private:
    // One place in the all-keys list; a listener listed twice has two.
    struct CAllKeysEntry
    {
        explicit CAllKeysEntry(CKeyboardListener* l) : listener(l), removed(false) {}
        CKeyboardListener* listener;
        bool removed;
    };
    typedef std::shared_ptr<CAllKeysEntry> AllKeysEntryPtr;

    void HandleKey(int key, bool down);
    // Calls the listener when it wants the direction; whether it ate the key. A listener whose `gone`
    // (may be null) turned true during its call has left the all-keys list and is not asked.
    static bool Turn(CKeyboardListener* listener, int key, bool down, const bool* gone);

    std::deque<int> myDownQueue;
    std::deque<int> myUpQueue;
    char myKeyStates[kKeyCodeCount];
    CMapHelperSorted<int, CSmartPtr<CKeyboardListener>, PriorityLess> myKeyListeners;
    std::list<AllKeysEntryPtr> myAllKeysListeners;
};

class CKeyboard
{
public:
    // Creates the implementation and registers it with the input dispatcher.
    CKeyboard();
    virtual ~CKeyboard();
    CKeyboard(const CKeyboard&) = delete;
    CKeyboard& operator=(const CKeyboard&) = delete;

    void Update();
    // Ties the listener to the key; a null listener is ignored.
    void AddKeyListener(int key, const CSmartPtr<CKeyboardListener>& listener, int priority);
    // Ties the listener to every key of the vector and gives it the key-state table.
    void AddKeyListener(const std::vector<int>& keys, const CSmartPtr<CKeyboardListener>& listener,
                        int priority);
    // A listener of all keys (listed once per call); a null listener is ignored.
    void AddListener(CKeyboardListener* listener, int priority);
    // Takes out the first occurrence.
    void RemoveListener(CKeyboardListener* listener);

private:
    std::unique_ptr<CKeyboardImpl> myImpl;
};

// The one keyboard, created on the first call and deleted at exit.
CSmartPtr<CKeyboard> GetKeyboard();

} // namespace tarn
