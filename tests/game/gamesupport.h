// Test helpers for the game: a graphics set-up with the screen layer, a task named "Audio" that records
// the lines sent to it, the delayed sounds still waiting, fixture files, and start times that grow from case
// to case (the game keeps engine-clock times of its last sounds and pop-ups for the whole process).
#pragma once

#include "game/cdelayedsound.h"
#include "game/gamestate.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/tasks/ctask.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/random/random.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/bmpfile.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"
#include "tests/utils/timer/fakeclock.h"

#include "tarn/gfx/font/ctextsprite.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/tasks/cfakethread.h"

#include <memory>
#include <unistd.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// An engine-clock time later than any a previous case of this process used.
inline types::ticks NextStartTime()
{
    static types::ticks next = 0;
    next += 10000000;
    return next;
}

// The graphics of GfxTest; the screen layer (without a screen image) is deleted afterwards.
class GameGfxTest : public GfxTest
{
protected:
    void TearDown() override
    {
        CScreenLayer::Delete();
        GfxTest::TearDown();
    }

    CScreenLayer* Layer() { return CScreenLayer::GetSingletonPtr(); }
    CTimeScheduler* Scheduler() { return CTimeScheduler::GetSingletonPtr(); }

    // The screen layer's sprites of that name.
    std::vector<CSprite*> SpritesNamed(const std::string& name)
    {
        std::vector<CSprite*> found;
        for (CSprite* s : Layer()->GetVisibleSprites())
            if (s->GetName() == name)
                found.push_back(s);
        return found;
    }
};

// A sprite file over a w x h BMP of one colour, at Z 15, written into the current folder.
inline void WriteSpriteFile(const std::string& name, int w, int h)
{
    WriteFile(name + ".bmp", BmpFile(w, h, 200, 40, 40));
    WriteFile(name + ".xml", "<Sprite type=\"sprite_base\" >\n<ImageFilename>" + name +
                                 ".bmp</ImageFilename>\n<ImageRect x=\"0\" y=\"0\" w=\"" + std::to_string(w) +
                                 "\" h=\"" + std::to_string(h) + "\" ></ImageRect>\n<Z>15</Z>\n</Sprite>\n");
}

// data/gfx/numbers.ogf as the game names it: 11 glyphs of 20 x 30 over an opaque white BMP.
inline void WriteNumberFont()
{
    mkdir("data", 0755);
    mkdir("data/gfx", 0755);
    WriteFile("data/gfx/numbers.bmp", BmpFile(220, 30, 255, 255, 255));
    std::string widths;
    for (int i = 0; i < 11; ++i)
        widths += "64";
    WriteFile("data/gfx/numbers.ogf",
              "OGF;11;1;20;30;11;888;0123456789+;" + widths + ";data/gfx/numbers.bmp\n");
}

// How many delayed sounds wait among the fake threads.
inline int WaitingDelayedSounds()
{
    int n = 0;
    if (!CFakeThread::IsListNull())
        for (CFakeThread* thread : CFakeThread::GetList())
            n += dynamic_cast<CDelayedSound*>(thread) != nullptr;
    return n;
}

// The lines the task named "Audio" was sent.
inline std::vector<std::string>& AudioLines()
{
    static std::vector<std::string> lines;
    return lines;
}

class RecordingAudioTask : public CTask
{
public:
    void Update() override {}
    bool ExecuteCommand(const std::string& line) override
    {
        AudioLines().push_back(line);
        return true;
    }
};

// Starts a recording task named "Audio" through the task factory; stops and deletes it again.
class RecordingAudio
{
public:
    RecordingAudio()
    {
        CTaskFactory* factory = CTaskFactory::GetSingletonPtr();
        factory->Register<RecordingAudioTask>("recordingaudio", nullptr);
        factory->StartTask("recordingaudio", "Audio", 100, nullptr);
        AudioLines().clear();
    }
    ~RecordingAudio()
    {
        CTaskFactory::GetSingletonPtr()->StopTask("Audio");
        CTaskFactory::GetSingletonPtr()->PurgeKilledTasks();
        CKernel::Delete();
        AudioLines().clear();
    }
    RecordingAudio(const RecordingAudio&) = delete;
    RecordingAudio& operator=(const RecordingAudio&) = delete;

    // The lines so far joined with "|", then forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : AudioLines())
            out += line + "|";
        AudioLines().clear();
        return out;
    }
};

// Forgets the game state's scene: every body, joint and force of the world goes, the pointers are
// cleared and the scorer is a fresh one.
inline void ClearGameState()
{
    CGameState& game = GetGameState();
    game.world.RemoveAll();
    game.world.listenerFactory = nullptr;
    game.world.collisionTable.Fill(1);
    game.background = nullptr;
    game.floor = game.leftWall = game.rightWall = game.ceiling = nullptr;
    game.leftPlatform = game.rightPlatform = game.heldBar = game.otherBar = nullptr;
    game.performer = CRagdoll();
    game.grip = nullptr;
    game.pressTime = game.releaseTime = 0;
    game.pumpForward = game.pumpBack = false;
    game.releasedBar = nullptr;
    game.leftReleasedBar = false;
    game.performerListener = nullptr;
    game.scorer = CScorer();
}

// An 800 x 600 x 32 screen on the dummy driver with the SDL factory and the screen image installed, as the
// game has it. Close deletes the screen layer too.
struct GameScreen
{
    // Call through ASSERT_NO_FATAL_FAILURE.
    void Open()
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        surface = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(nullptr, surface) << SDL_GetError();
        Gfx::SetBitsPerPixel(32);
        Gfx::SetFactory(new CGfxFactorySDL);
        image.reset(new CScreenPixelSDL);
        image->SetSurface(surface);
        Gfx::SetScreen(image.get());
    }
    void Close()
    {
        CScreenLayer::Delete();
        Gfx::SetScreen(nullptr);
        image.reset();
        Gfx::ReleaseFactory();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Surface* surface = nullptr;
    std::unique_ptr<CScreenPixelSDL> image;
};

// The game as the program has it: an 800 x 600 x 32 screen on the dummy driver with the screen image,
// in a scratch folder whose "data" is the repository's, on a controllable clock, with a recording
// "Audio" task and a log recorder. Afterwards the game state is cleared.
class GameSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        ASSERT_EQ(0, symlink(TARN_SOURCE_DIR "/data", "data"));
        ASSERT_NO_FATAL_FAILURE(screen.Open());
        ClearGameState();
        // The engine's generator seeded, as the game seeds it before play begins.
        SetRandomSeed(1);
    }
    void TearDown() override
    {
        ClearGameState();
        screen.Close();
    }

    CScreenLayer* Layer() { return CScreenLayer::GetSingletonPtr(); }

    // The number of the screen layer's sprites of that name.
    size_t CountNamed(const std::string& name)
    {
        size_t n = 0;
        for (CSprite* s : Layer()->GetVisibleSprites())
            n += s->GetName() == name;
        return n;
    }

    // The texts of the floating scores (text sprites at Z 20) in the screen layer, joined with "|".
    std::string FloatingTexts()
    {
        std::string out;
        for (CSprite* s : Layer()->GetVisibleSprites())
            if (CTextSprite* text = dynamic_cast<CTextSprite*>(s))
                if (text->GetZ() == 20)
                    out += text->GetText() + "|";
        return out;
    }

    ScratchDir dir;
    FakeClock clock{NextStartTime()};
    RecordingAudio audio;
    CLogRecorder log;
    GameScreen screen;
};

} // namespace test
} // namespace tarn
