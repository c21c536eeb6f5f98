// CTaskUI: the task type "ui". It turns the input dispatcher's raw key, mouse and window events into
// widget events for the desktop, keeps the desktop the window's size, gives it its Update once per pass
// (key repeat) and, as a keyboard listener of priority 5, eats every key while a widget has the focus,
// so key bindings (priority 10) do not fire while typing.
//     starttask(ui, ui, 50)          // after the window and keyboard, below gfx's priority
// Stop deletes the desktop and every widget on it; the listener registrations stay, so a later event
// builds a new, empty desktop. The raw key role (CRawKeyRole) and the keyboard listener role are
// separate, and so are the task's and the keyboard listener's priorities. The task owns its mouse
// information and its key hook; its destructor leaves the keyboard when Start joined it.
#pragma once

#include "tarn/inputdevice/ckeyboard.h"
#include "tarn/inputdevice/irawmouselistener.h"
#include "tarn/inputdevice/iwindowlistener.h"
#include "tarn/tasks/ctask.h"
#include "tarn/ui/crawkeyrole.h"

#include <memory>

namespace tarn
{
namespace ui
{

class CMouseInfo;
class IKeyHook;

class CTaskUI : public CTask,
                public CRawKeyRole,
                public IRawMouseListener,
                public IWindowListener,
                public CKeyboardListener
{
public:
    CTaskUI();
    ~CTaskUI() override;

    // The dispatcher's key, mouse and window listeners, the keyboard at priority 5, the desktop sized
    // from the dispatcher's last size; true.
    bool Start() override;
    void Update() override;
    void Stop() override;

    void OnRawKeyDown(int key) override;
    void OnRawKeyUp(int key) override;
    void OnMouseMove(int x, int y) override;
    void OnButtonDown(int mask) override;
    void OnButtonUp(int mask) override;
    void OnResize(int w, int h) override;
    void OnActive(bool gained) override { (void)gained; }

    bool Fire(int key) override
    {
        (void)key;
        return false;
    }
    bool WantsKeyUp() override { return true; }
    bool WantsKeyDown() override { return true; }
    // While a widget receives keys.
    bool EatsEvent() override;

private:
    std::unique_ptr<CMouseInfo> myMouseInfo;
    std::unique_ptr<IKeyHook> myKeyHook;
    bool myJoinedKeyboard;
};

} // namespace ui
} // namespace tarn
