// IWindowListener: told about window size and input focus changes by the input dispatcher.
// The owner registers it with CInputDispatcher::AddWindowListener; the destructor unregisters it, so a
// listener never outlives its registration. OnResize comes through the listener's resize connection (in
// connection order), OnActive through the window listener set (in address order).
#pragma once

namespace tarn
{

class IWindowListener
{
public:
    IWindowListener() {}
    virtual ~IWindowListener();

    virtual void OnResize(int w, int h) = 0;
    // gained: true when the window got input focus, false when it lost it.
    virtual void OnActive(bool gained) = 0;

    IWindowListener(const IWindowListener&) = delete;
    IWindowListener& operator=(const IWindowListener&) = delete;
};

} // namespace tarn
