// The trapeze game in the real program under Xvfb, with the real autoexec.txt and data/: the title and
// help screens, the start of play, a round played with short clicks, its sound and a clean quit, and a
// title picture that the loader refuses. The window is read with ImageMagick's import and compared
// with the game's own pictures; the score counters are read back glyph by glyph in the number font's
// colour.
#include "tests/e2e/window/x11support.h"
#include "tests/support/giffile.h"
#include "tests/support/oddpictures.h"
#include "tests/support/wait.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tarn::test;

namespace
{

struct SurfaceFree
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
typedef std::unique_ptr<SDL_Surface, SurfaceFree> Picture;

struct Rgb
{
    Uint8 r, g, b, a;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb PixelAt(SDL_Surface* s, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel)
    {
    case 3:
        v = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
        break;
    case 4:
        v = *reinterpret_cast<const Uint32*>(p);
        break;
    default:
        v = *p;
        break;
    }
    Rgb c = {0, 0, 0, 0};
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

Picture LoadData(const std::string& name)
{
    return Picture(IMG_Load((std::string(TARN_SOURCE_DIR "/data/gfx/") + name).c_str()));
}

struct Area
{
    int x0, y0, x1, y1; // x0 <= x < x1, y0 <= y < y1
};

// Pixels of the area that differ between the two pictures, leaving out the frame-rate corner.
int Differences(SDL_Surface* a, SDL_Surface* b, const Area& area)
{
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            if (!(x < 75 && y < 20) && !(PixelAt(a, x, y) == PixelAt(b, x, y)))
                ++n;
    return n;
}

const Area kWhole = {0, 0, 800, 600};

// The glyphs of numbers.png ("0123456789+", 20 x 30 each) as masks of the digits' colour.
class NumberFont
{
public:
    NumberFont() : myPicture(LoadData("numbers.png"))
    {
        if (!myPicture)
            return;
        for (int y = 0; y < myPicture->h && !myFound; ++y)
            for (int x = 0; x < myPicture->w && !myFound; ++x)
                if (PixelAt(myPicture.get(), x, y).a == 255)
                {
                    myColour = PixelAt(myPicture.get(), x, y);
                    myFound = true;
                }
    }

    bool Ready() const { return myPicture && myFound; }

    // The text of a counter whose text sprite stands at (x0, y0), 200 x 50; "?" when a cell matches no
    // glyph, "" when nothing is shown.
    std::string Read(SDL_Surface* shot, int x0, int y0) const
    {
        // The glyphs' top: the first row of the area with the digits' colour, less the glyph's own.
        int top = -1;
        for (int y = y0; y < y0 + 50 && top < 0; ++y)
            for (int x = x0; x < x0 + 200 && top < 0; ++x)
                if (PixelAt(shot, x, y) == myColour)
                    top = y;
        if (top < 0)
            return "";
        std::string text;
        for (int cell = 0; cell < 10; ++cell)
        {
            bool any = false;
            int match = -1;
            for (int g = 0; g < 11 && match < 0; ++g)
            {
                const int offset = top - GlyphTop(g);
                bool same = true;
                for (int y = 0; y < 30 && same; ++y)
                    for (int x = 0; x < 20 && same; ++x)
                    {
                        const bool onScreen = PixelAt(shot, x0 + 20 * cell + x, offset + y) == myColour;
                        any = any || onScreen;
                        same = onScreen == (PixelAt(myPicture.get(), 20 * g + x, y).a == 255);
                    }
                if (same)
                    match = g;
            }
            if (match < 0)
                return any ? text + "?" : text;
            text += "0123456789+"[match];
        }
        return text;
    }

private:
    int GlyphTop(int g) const
    {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x)
                if (PixelAt(myPicture.get(), 20 * g + x, y).a == 255)
                    return y;
        return 0;
    }

    Picture myPicture;
    Rgb myColour = {0, 0, 0, 0};
    bool myFound = false;
};

// Links every entry of the folder from into the folder to, but for the one at the path below them
// ("gfx/title_screen.png"): a folder on the path is made and filled the same way, the file gets these
// bytes.
void LinkAllBut(const std::string& from, const std::string& to, const std::string& path,
                const std::string& bytes)
{
    mkdir(to.c_str(), 0755);
    const std::string::size_type slash = path.find('/');
    const std::string first = path.substr(0, slash);
    if (DIR* dir = opendir(from.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name != first &&
                symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0)
                std::perror("symlink");
        }
        closedir(dir);
    }
    if (slash == std::string::npos)
        WriteFile(to + "/" + first, bytes);
    else
        LinkAllBut(from + "/" + first, to + "/" + first, path.substr(slash + 1), bytes);
}

// The program started in a scratch folder with the repository's autoexec.txt and data/.
class GameRun
{
public:
    GameRun()
    {
        myRun.WriteFile("autoexec.txt", ReadFile(TARN_SOURCE_DIR "/autoexec.txt"));
        if (symlink(TARN_SOURCE_DIR "/data", myRun.File("data").c_str()) != 0)
            std::perror("symlink");
        myRun.SetTimeout(200);
    }

    // The data as the repository's but for one file of data/ with these bytes ("gfx/title_screen.png").
    void ReplaceDataFile(const std::string& path, const std::string& bytes)
    {
        unlink(myRun.File("data").c_str());
        LinkAllBut(TARN_SOURCE_DIR "/data", myRun.File("data"), path, bytes);
    }

    // Launches the program and waits for its window, then gives it the input focus.
    bool Start()
    {
        myRun.Launch(nullptr);
        return Attach();
    }

    // Waits for the launched program's window, then gives it the input focus.
    bool Attach()
    {
        myId = WaitForWindow(myRun, "SDL Window");
        return !myId.empty() &&
               std::system(("xdotool windowfocus --sync " + myId + " >/dev/null 2>&1").c_str()) == 0;
    }

    // The window's content now.
    Picture Shot()
    {
        const std::string file = myRun.File("shot.png");
        if (std::system(("import -window " + myId + " png:" + file + " 2>/dev/null").c_str()) != 0)
            return Picture();
        return Picture(IMG_Load(file.c_str()));
    }

    // A shot that passes the test, taken again and again until the program has used the deadline's
    // seconds of processor time (see ProgramRun::WaitUntil); the last one.
    template <class Test> Picture WaitForShot(Test test, int seconds = 30)
    {
        Picture shot;
        myRun.WaitUntil(
            [&]
            {
                shot = Shot();
                if (shot && test(shot.get()))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return false;
            },
            seconds);
        return shot;
    }

    // Button 1 (left) or 3 (right) pressed and released at once in the middle of the window.
    bool Click(int button)
    {
        return std::system(("xdotool mousemove --window " + myId + " 400 300 click " + std::to_string(button))
                               .c_str()) == 0;
    }

    // Keys typed into the window, in xdotool's names ("grave").
    bool Keys(const std::string& keys) { return TypeKeys(myId, keys); }

    // The catches the log shows: a trick's line, or "Nothing:" for a catch that is none (the first step's
    // catch of a flight that never was among them).
    int Catches() const
    {
        int n = 0;
        for (const std::string& line : myRun.LogNow())
            if (line.compare(0, 13, "( ) Nothing: ") == 0 || line.compare(0, 11, "(d) To the ") == 0 ||
                line.compare(0, 11, "(d) Do the ") == 0)
                ++n;
        return n;
    }

    int Count(const std::string& text) const
    {
        int n = 0;
        const std::string log = myRun.Read("log.txt");
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    // Closes the window as a window manager would and waits for the end.
    ProgramResult Quit()
    {
        SendCloseMessage(myId);
        return myRun.Wait();
    }

    // The sanitizer reports in the folder: errors and leaks, not the list of suppressions used that
    // LeakSanitizer writes after a clean run.
    std::string SanitizerReports() const
    {
        std::string out;
        if (DIR* dir = opendir(myRun.Folder().c_str()))
        {
            while (dirent* entry = readdir(dir))
            {
                const std::string name = entry->d_name;
                if (name.compare(0, 9, "sanitizer") != 0)
                    continue;
                const std::string text = myRun.Read(name);
                if (text.find("ERROR") != std::string::npos ||
                    text.find("runtime error") != std::string::npos)
                    out += name + ":\n" + text + "\n";
            }
            closedir(dir);
        }
        return out;
    }

    ProgramRun& Run() { return myRun; }

private:
    ProgramRun myRun;
    std::string myId;
};

bool IsComplaint(const std::string& line)
{
    return line.compare(0, 3, "(!)") == 0 || line.compare(0, 3, "<!>") == 0 ||
           line.find("[ERROR]") != std::string::npos;
}

// Lines of the log body that warn or report an error.
std::string Complaints(const ProgramResult& result)
{
    std::string out;
    for (const std::string& line : BodyLines(result))
        if (IsComplaint(line))
            out += line + "\n";
    return out;
}

// The complaints of the log body among its first `lines` lines of the whole log (those written before
// the quit), and apart those after them.
struct SplitComplaints
{
    std::string before;
    std::string after;
};

SplitComplaints ComplaintsAround(const ProgramResult& result, size_t lines)
{
    SplitComplaints out;
    const size_t first = StartupLineCount(result.log);
    for (size_t i = first; i < result.log.size(); ++i)
        if (IsComplaint(result.log[i]))
            (i < lines ? out.before : out.after) += result.log[i] + "\n";
    return out;
}

class GameX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(title && help && background) << "data/gfx/ pictures";
        ASSERT_TRUE(numbers.Ready()) << "data/gfx/numbers.png";
    }

    // Floor and wall bands as in the backdrop, and both counters at "0".
    bool PlayBegan(SDL_Surface* shot)
    {
        const Area floor = {0, 494, 800, 600}, left = {0, 20, 10, 494}, right = {790, 20, 800, 494};
        return Differences(shot, background.get(), floor) == 0 &&
               Differences(shot, background.get(), left) == 0 &&
               Differences(shot, background.get(), right) == 0 && numbers.Read(shot, 136, 10) == "0" &&
               numbers.Read(shot, 584, 9) == "0";
    }

    // From the title through the help into play.
    void StartPlay(GameRun& game)
    {
        ASSERT_TRUE(game.Start());
        Picture shot =
            game.WaitForShot([&](SDL_Surface* s) { return Differences(s, title.get(), kWhole) == 0; });
        ASSERT_TRUE(shot);
        ASSERT_EQ(0, Differences(shot.get(), title.get(), kWhole)) << "the title screen";
        ASSERT_TRUE(game.Click(1));
        shot = game.WaitForShot([&](SDL_Surface* s) { return Differences(s, help.get(), kWhole) == 0; });
        ASSERT_EQ(0, Differences(shot.get(), help.get(), kWhole)) << "the help screen";
        ASSERT_TRUE(game.Click(1));
        shot = game.WaitForShot([&](SDL_Surface* s) { return PlayBegan(s); });
        ASSERT_TRUE(PlayBegan(shot.get())) << "current " << numbers.Read(shot.get(), 136, 10) << ", best "
                                           << numbers.Read(shot.get(), 584, 9);
    }

    Picture title = LoadData("title_screen.png");
    Picture help = LoadData("help_screen.png");
    Picture background = LoadData("background.png");
    NumberFont numbers;
};

TEST_F(GameX11, TitleThenHelpThenPlayWithTheCountersAtZero)
{
    GameRun game;
    ASSERT_TRUE(game.Start());
    Picture shot = game.WaitForShot([&](SDL_Surface* s) { return Differences(s, title.get(), kWhole) == 0; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(0, Differences(shot.get(), title.get(), kWhole)) << "the title screen";

    // The right button changes nothing: after a right click and a left one the help screen shows and
    // stays, where two working clicks would have gone on into play. The help screen may also be a frame
    // between the two clicks, so the backquote comes after them: the events are handled in order, and
    // once the console it opens is drawn both clicks have been handled.
    ASSERT_TRUE(game.Click(3));
    ASSERT_TRUE(game.Click(1));
    shot = game.WaitForShot([&](SDL_Surface* s) { return Differences(s, help.get(), kWhole) == 0; });
    EXPECT_EQ(0, Differences(shot.get(), help.get(), kWhole)) << "the help screen";
    const Area console = {10, 10, 410, 230}, belowConsole = {0, 240, 800, 600};
    ASSERT_TRUE(game.Keys("grave"));
    shot = game.WaitForShot([&](SDL_Surface* s) { return Differences(s, help.get(), console) != 0; });
    ASSERT_NE(0, Differences(shot.get(), help.get(), console)) << "the console";
    EXPECT_EQ(0, Differences(shot.get(), help.get(), belowConsole)) << "still the help screen";
    ASSERT_TRUE(game.Keys("grave"));
    shot = game.WaitForShot([&](SDL_Surface* s) { return Differences(s, help.get(), kWhole) == 0; });
    EXPECT_EQ(0, Differences(shot.get(), help.get(), kWhole)) << "the help screen without the console";

    ASSERT_TRUE(game.Click(1));
    shot = game.WaitForShot([&](SDL_Surface* s) { return PlayBegan(s); });
    EXPECT_TRUE(PlayBegan(shot.get()))
        << "current " << numbers.Read(shot.get(), 136, 10) << ", best " << numbers.Read(shot.get(), 584, 9);
    // The first step's catch of a flight that never was.
    game.Run().WaitUntil([&] { return game.Count("( ) Nothing: \n") != 0; });
    EXPECT_EQ(1, game.Count("( ) Nothing: \n"));
    EXPECT_EQ(1, game.Count("( ) FlightRect: "));

    const ProgramResult result = game.Quit();
    EXPECT_EQ(0, result.status);
    // Opening the console window asks twice for the empty picture name (widgets without a picture).
    const std::string unnamed =
        "<!> CGfxFactorySDL::LoadImage() - Couldn't load image file: \n"
        "<!> CGfxFactorySDL::LoadImage() - Why: the file is missing or cannot be opened\n";
    EXPECT_EQ(unnamed + unnamed, Complaints(result));
    EXPECT_EQ("", game.SanitizerReports());
}

// Each title picture that hangs, crashes, reads past its data or balloons SDL_image is refused with its
// reason, and the game goes on without it.
TEST_F(GameX11, ATitlePictureSdlImageCannotFinishIsRefusedWithItsReasonAndAClickStillShowsTheHelp)
{
    // 800 x 600 with 3-bit codes: 15 sub-blocks of 255 bytes of clear codes (4) up to the end of the file,
    // which SDL_image reads again for ever.
    const std::string clears = CodedGif(800, 600, 2, std::vector<int>(680 * 15, 4));
    const std::string picture = GifImage(800, 600, 8, PackCodes(8, {256, 0, 257}));
    struct Case
    {
        std::string what;
        std::string bytes;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"clear codes up to the end of the file", clears.substr(0, clears.size() - 2), "GIF whose LZW data"},
        // SDL_image reads on past the extension's terminator to the end of the file, and there for ever.
        {"a graphic control extension without its block",
         Gif(800, 600, 8, std::string("!\xf9\0", 3) + picture),
         "a graphic control extension without its block"},
    };
    for (const OddPicture& odd : OddPictures())
        cases.push_back({odd.what, odd.bytes, odd.reason});
    const std::string refusal =
        "<!> CGfxFactorySDL::LoadImage() - Couldn't load image file: data/gfx/title_screen.png";
    const std::string why = "<!> CGfxFactorySDL::LoadImage() - Why: ";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameRun game;
        game.ReplaceDataFile("gfx/title_screen.png", c.bytes);
        game.Run().Launch(nullptr);
        // A hang in the load never writes the line: the wait's own deadline is the bound.
        ASSERT_TRUE(game.Run().WaitForLogLine(refusal));

        // The game goes on without its title: a click shows the help screen.
        ASSERT_TRUE(game.Attach());
        ASSERT_TRUE(game.Click(1));
        Picture shot =
            game.WaitForShot([&](SDL_Surface* s) { return Differences(s, help.get(), kWhole) == 0; });
        ASSERT_TRUE(shot);
        EXPECT_EQ(0, Differences(shot.get(), help.get(), kWhole)) << "the help screen";
        const ProgramResult result = game.Quit();
        EXPECT_EQ(0, result.status);
        const std::string complaints = Complaints(result);
        EXPECT_EQ(0u, complaints.find(refusal + "\n" + why)) << complaints;
        EXPECT_NE(std::string::npos, complaints.find(c.reason)) << complaints;
        EXPECT_EQ(2, std::count(complaints.begin(), complaints.end(), '\n')) << complaints;
        EXPECT_EQ("", game.SanitizerReports());
    }
}

TEST_F(GameX11, ShortClicksPlayARoundWhoseScoreBecomesTheBestWithSound)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "out.raw", 1);
    GameRun game;
    StartPlay(game);
    if (HasFatalFailure())
        return;
    const size_t before = game.Run().Read("out.raw").size();

    // A short click lets go; the round ends 2 s after the landing and its score becomes the best, and
    // then the next round's performer holds the bar, which a click would send off. So a click goes only
    // while the performer holds on: at the start of play, after each catch the log shows (a trick's line
    // or "Nothing:"), and when a click did not let go: the counters have stood still over 3 s of the
    // program's processor time (no less of the engine clock), where a flight scores every second in the
    // air and a landing turns into the best score within a second. Whatever the delay between a shot and
    // the click, the performer it finds still holds the bar it held.
    std::string best;
    ASSERT_TRUE(game.Run().WaitUntil([&] { return game.Catches() != 0; })) << "the first step's catch";
    int catches = game.Catches();
    std::string current = numbers.Read(game.Shot().get(), 136, 10);
    double still = game.Run().CpuSeconds();
    ASSERT_TRUE(game.Click(1));
    const double startSeconds = game.Run().CpuSeconds();
    BlockedBackstop blocked{std::chrono::seconds(kWaitSeconds)};
    while (game.Run().CpuSeconds() - startSeconds < 120 && !game.Run().BlockedPast(blocked))
    {
        Picture shot = game.Shot();
        ASSERT_TRUE(shot);
        best = numbers.Read(shot.get(), 584, 9);
        if (!best.empty() && best != "0")
            break;
        const std::string now = numbers.Read(shot.get(), 136, 10);
        if (now != current)
        {
            current = now;
            still = game.Run().CpuSeconds();
        }
        const int caught = game.Catches();
        if (caught > catches || game.Run().CpuSeconds() - still >= 3)
        {
            catches = caught;
            still = game.Run().CpuSeconds();
            ASSERT_TRUE(game.Click(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(!best.empty() && best != "0")
        << "no round ended within 120 s of the program's processor time";

    // Quiet: the counters have rolled to their ends, the current one to "0" and the best one to the same
    // value in two shots a second of the program's processor time apart (a counter rolls to its end
    // within half a second of the engine clock).
    Picture shot;
    std::string last;
    double lastSeconds = 0;
    game.Run().WaitUntil(
        [&]
        {
            shot = game.Shot();
            if (!shot || numbers.Read(shot.get(), 136, 10) != "0")
                return false;
            const std::string read = numbers.Read(shot.get(), 584, 9);
            const double seconds = game.Run().CpuSeconds();
            if (read.empty() || read != last)
            {
                last = read;
                lastSeconds = seconds;
                return false;
            }
            return seconds - lastSeconds >= 1;
        });
    ASSERT_TRUE(shot);
    best = numbers.Read(shot.get(), 584, 9);
    ASSERT_FALSE(best.empty() || best.find_first_not_of("0123456789") != std::string::npos) << best;
    const long score = std::stol(best);
    EXPECT_GE(score, 300);
    EXPECT_EQ(0, score % 50) << score;
    EXPECT_EQ("0", numbers.Read(shot.get(), 136, 10));
    // The fallen performer stays in the backdrop, just above the floor.
    const Area ground = {10, 462, 790, 494};
    EXPECT_GT(Differences(shot.get(), background.get(), ground), 0);

    // The landing was heard: S16LSB samples after the start of play.
    const std::string samples = game.Run().Read("out.raw");
    int loudest = 0;
    for (size_t i = before & ~size_t(1); i + 1 < samples.size(); i += 2)
    {
        const int value = static_cast<std::int16_t>(static_cast<std::uint8_t>(samples[i]) |
                                                    (static_cast<std::uint8_t>(samples[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(value));
    }
    EXPECT_GT(loudest, 1000) << samples.size() - before << " bytes after the start of play";

    // The lines of the round are judged up to the quit. In the quit pass every task stops first, the gfx
    // task deleting the graphics factory, and then the fake threads run: a floating text's keeper due in
    // that pass frees its pictures after the factory has gone, and each of them says so. Nothing else
    // may complain then.
    const size_t beforeQuit = game.Run().LogNow().size();
    const ProgramResult result = game.Quit();
    EXPECT_EQ(0, result.status);
    ASSERT_LE(beforeQuit, result.log.size());
    // A complaint shows with the lines it came among, the end of the log.
    std::string ending;
    for (size_t i = result.log.size() > 60 ? result.log.size() - 60 : 0; i < result.log.size(); ++i)
        ending += result.log[i] + "\n";
    const SplitComplaints complaints = ComplaintsAround(result, beforeQuit);
    EXPECT_EQ("", complaints.before) << "the log's last lines:\n" << ending;
    const std::string freed = "(!) Gfx::FreeImage() - no GFXFactory given, cannot free graphics surface.\n";
    std::string unexpected;
    for (size_t at = 0; at < complaints.after.size();)
    {
        const size_t end = complaints.after.find('\n', at) + 1;
        const std::string line = complaints.after.substr(at, end - at);
        if (line != freed)
            unexpected += line;
        at = end;
    }
    EXPECT_EQ("", unexpected) << "the log's last lines:\n" << ending;
    EXPECT_EQ("", game.SanitizerReports());
    EXPECT_NE(std::string::npos, LogBody(result).find("Using audiodriver: disk"));
}

} // namespace
