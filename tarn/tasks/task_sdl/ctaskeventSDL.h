// CTaskEventSDL: the task type "event" (registered by taskload(sdl)). Each pass it empties the engine's
// queue of SDL events (heldevents.h), which every pump of SDL's events fills, into the input dispatcher:
// keys with their character (the low byte of the Unicode value when it is 1 to 127, else 0), mouse
// movement, buttons as the mask 1 left, 2 middle, 4 right, 8 wheel up, 16 wheel down (0 for any other
// button), input focus changes, resizes; SDL's quit event asks the kernel to quit. Without SDL video only
// events held before come.
//
// While it runs (Start to Stop) it is the dispatcher's cursor controller: it shows, hides and grabs the
// cursor and shapes it from the built-in pictures (cursorpictures.h), building a cursor only when the
// kind changes; kind 0 changes nothing on screen. Cursor calls do nothing while SDL video is down.
//
// The task owns the SDL cursor it built last (freed in the destructor while SDL video is up).
#pragma once

#include "tarn/inputdevice/icursorcontroller.h"
#include "tarn/tasks/ctask.h"

#include <SDL.h>

namespace tarn
{

class CInputDispatcher;

class CTaskEventSDL : public CTask, public ICursorController
{
public:
    CTaskEventSDL();
    ~CTaskEventSDL() override;

    // Becomes the cursor controller and switches SDL's Unicode key translation on; true.
    bool Start() override;
    void Update() override;
    // No longer the cursor controller.
    void Stop() override;

    void ShowCursor() override;
    void HideCursor() override;
    void SetCursor(int kind) override;
    void GrabInput(bool grab) override;

    // The dispatcher's mask of an SDL mouse button.
    static int SdlButtonToMask(int button);
    // The character of a key event's Unicode value.
    static char KeyChar(Uint16 unicode);

private:
    void Dispatch(const SDL_Event& event);

    int myCursorKind;
    SDL_Cursor* myCursor;
    SDL_Event myEvent;
    CInputDispatcher* myDispatcher;
    // Whether the last update found SDL video up: SDL's video start switches Unicode off again.
    bool myVideoWasUp;
};

} // namespace tarn
