#include "tarn/tasks/task_sdl/ctaskeventSDL.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/platform/sdl/heldevents.h"
#include "tarn/platform/sdl/videoup.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/task_sdl/cursorpictures.h"

namespace tarn
{

CTaskEventSDL::CTaskEventSDL()
    : myCursorKind(0), myCursor(nullptr), myEvent(), myDispatcher(CInputDispatcher::GetSingletonPtr()),
      myVideoWasUp(false)
{
}

CTaskEventSDL::~CTaskEventSDL()
{
    // SDL's video shutdown frees the cursors itself.
    if (myCursor && IsVideoUp())
        SDL_FreeCursor(myCursor);
}

bool CTaskEventSDL::Start()
{
    myDispatcher->SetCursorController(this);
    SDL_EnableUNICODE(1);
    return true;
}

void CTaskEventSDL::Stop()
{
    myDispatcher->SetCursorController(nullptr);
}

void CTaskEventSDL::Update()
{
    const bool videoUp = IsVideoUp();
    if (videoUp && !myVideoWasUp)
        SDL_EnableUNICODE(1);
    myVideoWasUp = videoUp;

    // A quit asked for before this pass (a signal, a script's quit) ends the program after it: the input
    // the window system had sent by then still comes, also what it kept back after a long wait.
    if (CKernel::GetSingletonPtr()->QuitRequested())
        HoldEventsSentSoFar();
    // Every event goes through the held queue (heldevents.h): those a load held come first, then those
    // each new hold brings; a load that a listener starts holds the rest, which come next.
    while (TakeEvent(myEvent))
        Dispatch(myEvent);
}

void CTaskEventSDL::Dispatch(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
        if (event.active.state & SDL_APPINPUTFOCUS)
            myDispatcher->SetActive(event.active.gain != 0);
        break;
    case SDL_KEYDOWN:
        myDispatcher->KeyDown(event.key.keysym.sym, KeyChar(event.key.keysym.unicode));
        break;
    case SDL_KEYUP:
        myDispatcher->KeyUp(event.key.keysym.sym, KeyChar(event.key.keysym.unicode));
        break;
    case SDL_MOUSEMOTION:
        myDispatcher->MouseMove(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
        myDispatcher->MouseButtonDown(SdlButtonToMask(event.button.button));
        break;
    case SDL_MOUSEBUTTONUP:
        myDispatcher->MouseButtonUp(SdlButtonToMask(event.button.button));
        break;
    case SDL_QUIT:
        CKernel::GetSingletonPtr()->RequestQuit();
        break;
    case SDL_VIDEORESIZE:
        myDispatcher->Resize(event.resize.w, event.resize.h);
        break;
    default:
        break;
    }
}

int CTaskEventSDL::SdlButtonToMask(int button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_RIGHT:
        return 4;
    case SDL_BUTTON_WHEELUP:
        return 8;
    case SDL_BUTTON_WHEELDOWN:
        return 16;
    default:
        return 0;
    }
}

char CTaskEventSDL::KeyChar(Uint16 unicode)
{
    return unicode >= 1 && unicode <= 127 ? static_cast<char>(unicode) : 0;
}

void CTaskEventSDL::ShowCursor()
{
    if (IsVideoUp())
        SDL_ShowCursor(SDL_ENABLE);
}

void CTaskEventSDL::HideCursor()
{
    if (IsVideoUp())
        SDL_ShowCursor(SDL_DISABLE);
}

void CTaskEventSDL::GrabInput(bool grab)
{
    if (IsVideoUp())
        SDL_WM_GrabInput(grab ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

void CTaskEventSDL::SetCursor(int kind)
{
    // Without video nothing is recorded, so the same call builds the cursor once video is up.
    if (kind == myCursorKind || kind < 0 || kind > 9 || !IsVideoUp())
        return;
    myCursorKind = kind;
    const char* const* picture = GetCursorPicture(kind);
    CCursorBits bits;
    if (!picture || !PackCursorPicture(picture, bits))
        return;
    SDL_Cursor* cursor = SDL_CreateCursor(bits.data, bits.mask, 32, 32, bits.hotX, bits.hotY);
    if (!cursor)
        return;
    SDL_SetCursor(cursor);
    if (myCursor)
        SDL_FreeCursor(myCursor);
    myCursor = cursor;
}

} // namespace tarn
