/*
 * Turns the start-up parameters and the console's commands into SDL video modes. The start only
 * stores settings, initialises SDL and works out the flag word; the first mode is set when it
 * calls the dispatcher's Resize, which comes back to this task's Resize through its own
 * connection. Later size and full-screen changes take that same path. SetVideoMode reads the
 * members, so they are changed before it runs and put back when it refuses. The last mode SDL
 * accepted is kept apart from the wanted one.
 */
#include "tarn/tasks/task_sdl/ctaskwindowSDL.h"

#include "tarn/gfx/gfx.h"
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/platform/sdl/heldevents.h"
#include "tarn/platform/sdl/videoup.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/task_sdl/sdlversiontext.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace
{

// The count is tested before the type, so a short list never has a missing index looked up. args
// must not be null here.
bool IsNumber(CParameterList* args, int i)
{
    return args->GetCount() > i && args->IsType(i, CParameter::TypeNumber);
}

bool IsString(CParameterList* args, int i)
{
    return args->GetCount() > i && args->IsType(i, CParameter::TypeString);
}

// Leaves value untouched when the parameter is missing or no number; that is how the defaults
// survive.
void ReadNumber(CParameterList* args, int i, int& value)
{
    if (IsNumber(args, i))
        value = CNumberParameter::TruncateToInt(args->GetNumber(i));
}

// The number is truncated before the test: 0.5 becomes 0 and reads as false, while -1 reads as
// true.
void ReadFlag(CParameterList* args, int i, bool& value)
{
    if (IsNumber(args, i))
        value = CNumberParameter::TruncateToInt(args->GetNumber(i)) != 0;
}

void ReadString(CParameterList* args, int i, std::string& value)
{
    if (IsString(args, i))
        value = args->GetString(i);
}

// The bound also keeps the byte count within an int, which SDL_RWFromConstMem takes.
const std::size_t kLargestIconFile = 16u * 1024 * 1024;

// Modes past the surface bounds (gfx.h) are refused before SDL is asked.
bool SizeIsPossible(int w, int h, int depth)
{
    // Bits are rounded up to whole bytes: 15 gives 22 / 8 = 2, 24 gives 31 / 8 = 3. An unknown
    // depth of 0 is counted as 4 bytes.
    return Gfx::IsSurfaceSizePossible(w, h, depth > 0 ? (depth + 7) / 8 : 4);
}

// The depth SDL is asked about: a setting of 0 asks with the display's current depth.
int DepthToAsk(int bitsPerPixel)
{
    if (bitsPerPixel != 0)
        return bitsPerPixel;
    // Without video information the answer stays 0, which SizeIsPossible counts as 4 bytes a
    // pixel.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    return info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
}

} // namespace

CTask* CTaskCreator<CTaskWindowSDL>::Create()
{
    return new CTaskWindowSDL(1000, "window");
}

CTaskWindowSDL::CTaskWindowSDL(int priority, const std::string& name)
    : CTask(priority, name), mySetName(this), myResize(this), mySetIcon(this), myFullscreenCommand(this),
      myScreen(nullptr), myVideoFlags(0), myWidth(640), myHeight(480), myBitsPerPixel(0), myFullscreen(false),
      myResizable(true), myFrame(true), myCaption("SDL Window"), mySurfaceFlags(0), myHasMode(false),
      myModeWidth(0), myModeHeight(0), myModeDepth(0), myModeFlags(0), myModeFullscreen(false)
{
}

// A task destroyed without its stop leaves no connection to itself behind.
CTaskWindowSDL::~CTaskWindowSDL()
{
    CInputDispatcher::GetSingletonPtr()->RemoveResizeListener(this);
}

bool CTaskWindowSDL::Start()
{
    // SDL 1.2 has a single display surface, so another start would replace the mode already in
    // use.
    if (SDL_GetVideoSurface())
        return false;
    return StartWithArgs(nullptr);
}

// A failed SDL_Init is logged but does not end the start: the console and the resize connection
// are still made, and SetVideoMode skips its SDL calls while video is down.
bool CTaskWindowSDL::StartWithArgs(CParameterList* args)
{
    ReadStartupParameters(args);

    CLogger* log = GetLogger();
    *log << "Initializing video ";
    // Without SDL's crash handler, as at the program's start: a crash stays a crash.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) == -1)
    {
        CLogIndentGuard indent(log);
        log->Error() << "Error on initialing video or timer.\n";
        log->Error() << " SDL Says:\n";
        log->Error() << SDL_GetError() << "\n";
        log->Error() << "Exiting on error \n";
    }
    else
        *log << "[OK]\n\n";

    // Must come before the Resize below, because it fills in the myVideoFlags that the first mode
    // is set with.
    CreateWindow();

    myConsole.reset(CCommandSystem::GetSingletonPtr()->NewConsole());
    myConsole->AddCommand("SetName", &mySetName);
    myConsole->AddCommand("Resize", &myResize);
    myConsole->AddCommand("SetIcon", &mySetIcon);
    myConsole->AddCommand("Fullscreen", &myFullscreenCommand);

    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    // The connection has to exist before Resize is called, since that call reaches SetVideoMode
    // only through it.
    dispatcher->AddResizeListener(this);
    dispatcher->Resize(myWidth, myHeight);
    return false;
}

// Parameters go by position, and each one that is absent or of the wrong type leaves its member at
// the value it already has.
void CTaskWindowSDL::ReadStartupParameters(CParameterList* args)
{
    if (!args)
    {
        myVideoFlags = 0;
        myWidth = 640;
        myHeight = 480;
        myBitsPerPixel = 0;
        myFullscreen = false;
        myCaption = "SDL Window";
        return;
    }
    ReadNumber(args, 0, myWidth);
    ReadNumber(args, 1, myHeight);
    ReadNumber(args, 2, myBitsPerPixel);
    ReadFlag(args, 3, myFullscreen);
    ReadFlag(args, 4, myResizable);
    ReadString(args, 5, myCaption);
    ReadString(args, 6, myIconFile);
    ReadFlag(args, 7, myFrame);
}

// Opens no surface itself: it gathers the flags, logs what SDL offers and sets the title and icon.
void CTaskWindowSDL::CreateWindow()
{
    CLogger* log = GetLogger();
    *log << "Creating new window" << std::endl;
    {
        CLogIndentGuard indent(log);
        SDL_version compiled;
        SDL_VERSION(&compiled);
        *log << "Compiled with SDL version: " << SDLVersionText(compiled) << std::endl;
        *log << "Running with SDL version: " << SDLVersionText(*SDL_Linked_Version()) << std::endl;

        // Starts empty because SDL leaves the buffer alone when no video driver is running; the
        // log line then names none.
        char driver[256] = "";
        SDL_VideoDriverName(driver, sizeof(driver));
        *log << "Using driver: " << driver << "\n";

        // These flags are decided once, at the start. A later full-screen toggle only adds or
        // drops SDL_FULLSCREEN in SetVideoMode.
        std::uint32_t flags = 0;
        if (!myFullscreen && myResizable)
        {
            flags |= SDL_RESIZABLE;
            *log << "Using resizable ( SDL_RESIZABLE )\n";
        }
        // With no depth asked for, SDL may hand out a surface of the display's own depth instead
        // of emulating another one.
        if (myBitsPerPixel == 0 && !myFullscreen)
        {
            flags |= SDL_ANYFORMAT;
            *log << "Using anyformat ( SDL_ANYFORMAT )\n";
        }
        if (!myFrame)
        {
            flags |= SDL_NOFRAME;
            *log << "Using no window frames,\n  ( oh my god our window doesn't have frames!? ) ( SDL_NOFRAME "
                    ")\n";
        }

        *log << "Valid resolutions for current flags\n";
        // SDL answers null for no modes, -1 as a pointer when any size will do, else a
        // null-terminated array. The -1 must be ruled out before the list is walked.
        SDL_Rect** modes = IsVideoUp() ? SDL_ListModes(nullptr, flags) : nullptr;
        if (modes == reinterpret_cast<SDL_Rect**>(-1))
            *log << "All resolutions available\n";
        else if (modes)
            for (int i = 0; modes[i]; ++i)
                *log << "Width: " << modes[i]->w << "\tHeight:" << modes[i]->h << "\n";

        myVideoFlags = flags;

        if (!myCaption.empty())
            SetCaption(myCaption);
        // SDL wants the icon set before the first SDL_SetVideoMode, which holds here because the
        // mode follows later in StartWithArgs.
        if (!myIconFile.empty())
            WindowSetIcon(myIconFile);
    }
    *log << "New window created succesfully" << std::endl;
    *log << std::endl;
}

void CTaskWindowSDL::Stop()
{
    // SDL's video stays up until the program's exit: the gfx task, the audio device and the cursors
    // still use it.
    CInputDispatcher::GetSingletonPtr()->RemoveResizeListener(this);
}

// The console exists only once StartWithArgs has run; a line sent earlier is dropped and still
// answers true.
bool CTaskWindowSDL::ExecuteCommand(const std::string& line)
{
    if (myConsole)
        myConsole->ExecuteLine(line, false);
    return true;
}

void CTaskWindowSDL::Resize(int w, int h)
{
    // Kept for the way back, as SetVideoMode takes the wanted size from the members.
    const int oldWidth = myWidth;
    const int oldHeight = myHeight;
    myWidth = w;
    myHeight = h;
    if (SetVideoMode())
        return;
    // A refused or failed mode: the previous one stays, and nobody else hears of the size.
    myWidth = oldWidth;
    myHeight = oldHeight;
    // The toggle has already flipped myFullscreen before this call, so the old value comes from
    // the last accepted mode. With no such mode the flag stays as it is.
    if (myHasMode)
        myFullscreen = myModeFullscreen;
    CInputDispatcher::GetSingletonPtr()->RefuseResize();
}

// Checks the size, asks SDL for the nearest depth, then sets the mode. Only an impossible size
// keeps SDL_SetVideoMode from being tried; an answer of 0 from SDL_VideoModeOK is logged and the
// attempt still made.
bool CTaskWindowSDL::SetVideoMode()
{
    bool accepted = true;
    if (IsVideoUp())
    {
        const std::uint32_t flags = myVideoFlags | (myFullscreen ? SDL_FULLSCREEN : 0);
        CLogger* log = GetLogger();
        const int asked = DepthToAsk(myBitsPerPixel);
        const bool possible = SizeIsPossible(myWidth, myHeight, asked);
        const int depth = possible ? SDL_VideoModeOK(myWidth, myHeight, asked, flags) : 0;
        if (depth == 0)
        {
            log->Error() << "Error the screen mode is not available" << std::endl;
            log->Error() << "Resolution: " << myWidth << ", " << myHeight << " @ " << myBitsPerPixel
                         << std::endl;
            log->Error() << "Flags: " << flags << std::endl;
        }
        // SDL may offer another depth: asked for 32 it can answer 16, and the mode is then set
        // with 16. myBitsPerPixel keeps the 32, so the next mode asks for it again.
        if (depth != myBitsPerPixel)
        {
            log->Error() << "Error the screen mode is not available with the bpp " << myBitsPerPixel
                         << std::endl;
            log->Error() << "Using bpp " << depth << std::endl;
        }
        // SDL's mode set throws away every event the window system has sent (an XSync that discards
        // them), also those it still keeps back behind a full connection: they are all held first.
        HoldEventsSentSoFar();
        SDL_Surface* screen = possible ? SDL_SetVideoMode(myWidth, myHeight, depth, flags) : nullptr;
        if (possible && !screen)
        {
            log->Error() << "Error creating the new window" << std::endl;
            log->Error() << "  " << SDL_GetError() << std::endl;
            // SDL may have let the old mode go: it is set again.
            myScreen =
                myHasMode ? SDL_SetVideoMode(myModeWidth, myModeHeight, myModeDepth, myModeFlags) : nullptr;
        }
        // Judged by screen and not by myScreen: getting the previous mode back still counts as a
        // failure of the new one.
        accepted = screen != nullptr;
        if (screen)
        {
            myScreen = screen;
            // Recorded only on success, with the depth and flags SDL was really given, so going
            // back repeats the same call.
            myHasMode = true;
            myModeWidth = myWidth;
            myModeHeight = myHeight;
            myModeDepth = depth;
            myModeFlags = flags;
            myModeFullscreen = myFullscreen;
        }
    }
    // Runs after a refusal too. The depth comes from the surface in use and not from the setting,
    // which may be 0.
    Gfx::SetVideoFlags(mySurfaceFlags);
    if (myScreen)
        Gfx::SetBitsPerPixel(myScreen->format->BitsPerPixel);
    return accepted;
}

void CTaskWindowSDL::SetCaption(const std::string& text)
{
    // CreateWindow passes myCaption itself, so this can be a self-assignment, which std::string
    // allows.
    myCaption = text;
    SDL_WM_SetCaption(text.c_str(), text.c_str());
}

void CTaskWindowSDL::WindowSetIcon(const std::string& file)
{
    // Only a regular file reaches SDL, from memory: a FIFO would block the program.
    std::string bytes;
    // Stays null both when the file cannot be read and when it is no BMP, so one warning covers
    // both. The bytes must outlive the load; the final 1 has SDL close its reader.
    SDL_Surface* icon = nullptr;
    if (PosixReadRegularFile(file, bytes, kLargestIconFile) == ReadResult::Ok)
        icon = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    CLogger* log = GetLogger();
    if (!icon)
        log->Warning() << " CApplicationSDL::WindowSetIcon() Could not load file: " << file << "\n";
    else if (icon->w > 32)
        log->Warning() << " CApplicationSDL::WindowSetIcon() Image's (" << file
                       << ") width is larger than 32 pixels \n";
    else if (icon->h > 32)
        log->Warning() << " CApplicationSDL::WindowSetIcon() Image's (" << file
                       << ") height is larger than 32 pixels \n";
    else if (IsVideoUp())
        SDL_WM_SetIcon(icon, nullptr);
    // The loaded surface belongs to this method, so it is freed on the refused paths as well.
    if (icon)
        SDL_FreeSurface(icon);
}

} // namespace tarn
