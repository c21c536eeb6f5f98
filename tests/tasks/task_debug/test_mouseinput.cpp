// Mouse recording and playback: the recorder's lines, the player's parser, and when the player replays
// what into the dispatcher while it drives the engine clock.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/task_debug/cplaybackmouse.h"
#include "tarn/tasks/task_debug/crecordmouse.h"
#include "tarn/utils/random/random.h"
#include "tests/support/expectasserts.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/notregular.h"
#include "tests/support/scratch.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;
using tarn::test::CFakeTimeSource;
using tarn::test::CLogRecorder;
using tarn::test::FakeClock;
using tarn::test::ReadFile;
using tarn::test::ScratchDir;
using tarn::test::WriteFile;

namespace
{

// Compared with whole log lines in the replay test, so it must match the player's message exactly.
const char* const kMoveError =
    "CPlaybackMouse::CPlayback::DoTheMagic() - HelperPlayback doesn't work properly with delta";

// Every raw mouse event, as "mm x y", "md mask" and "mu mask".
class CRecordingMouse : public IRawMouseListener
{
public:
    // Registers itself on construction, so a test has to create it before the events it wants to
    // see.
    CRecordingMouse() { CInputDispatcher::GetSingletonPtr()->AddMouseListener(this); }
    void OnMouseMove(int x, int y) override { Add("mm " + std::to_string(x) + " " + std::to_string(y)); }
    // A motion without a delta leaves no trace, but any other one adds "motion" to the string. An
    // expected "mm 1 1" therefore also checks that the replay reported no relative movement.
    void OnMouseMotion(int dx, int dy) override
    {
        if (dx || dy)
            Add("motion");
    }
    void OnButtonDown(int mask) override { Add("md " + std::to_string(mask)); }
    void OnButtonUp(int mask) override { Add("mu " + std::to_string(mask)); }
    // What came since the last call, joined with "|".
    std::string Take()
    {
        std::string out = myEvents;
        myEvents.clear();
        return out;
    }

private:
    void Add(const std::string& e) { myEvents += (myEvents.empty() ? "" : "|") + e; }
    std::string myEvents;
};

// The tests use this to compare seeds: equal seeds give equal sequences. Each call moves the
// generator on by five draws, so both sides of a comparison must draw right after seeding.
std::vector<double> Draws()
{
    std::vector<double> out;
    for (int i = 0; i < 5; ++i)
        out.push_back(RandomFloat(0.0f, 1.0f));
    return out;
}

std::string RecordText(const CPlaybackMouse::CPlayback& r)
{
    // Indexed by the record's kind, so the order here has to follow the values of that enum.
    static const char* const kinds[] = {"mm", "mu", "md"};
    std::string out = std::to_string(r.time) + " " + kinds[r.kind];
    if (r.kind == CPlaybackMouse::CPlayback::kMove)
        return out + " " + std::to_string(r.x) + " " + std::to_string(r.y);
    return out + " " + std::to_string(r.button);
}

class MouseInput : public ::testing::Test
{
protected:
    // Takes the test's time source off the engine clock, so that it does not carry over into the
    // next test.
    void TearDown() override { SetTimeSource(CSmartPtr<ITimeSource>()); }
    ScratchDir dir;
};

} // namespace

TEST_F(MouseInput, TheRecorderWritesTheSeedThenALinePerEvent)
{
    FakeClock clock(5000);
    WriteFile("input.txt", "old recording\n1 mm 1 1\n");
    // Read before and after the constructor, because the second may change in between; the seed
    // has to lie within the two.
    const std::time_t before = std::time(nullptr);
    std::string recorded;
    {
        CRecordMouse recorder("input.txt");
        const std::time_t after = std::time(nullptr);
        const std::string seedLine = ReadFile("input.txt");
        const long long seed = std::atoll(seedLine.c_str());
        EXPECT_TRUE(seed >= before && seed <= after) << "expected the time as seed, got " << seedLine;
        // Rebuilding the line from the parsed number shows that the file holds the seed and a
        // newline and nothing else, so the old recording is gone.
        EXPECT_EQ(std::to_string(seed) + "\n", seedLine) << "the file is emptied first";
        // These draws must come before the reseeding below, since they continue from the state the
        // constructor left behind.
        const std::vector<double> drawn = Draws();
        SetRandomSeed(static_cast<double>(seed));
        EXPECT_EQ(Draws(), drawn) << "the recorder seeds the random generator with it";

        CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
        // The last two arguments are the relative movement. They do not reach the file: the line
        // reads "5000 mm 10 20".
        dispatcher->MouseMove(10, 20, 3, 4);
        clock.Advance(100);
        dispatcher->MouseButtonDown(1);
        dispatcher->MouseButtonUp(4);
        clock.Set(70000);
        dispatcher->MouseMove(-3, 700, 0, 0);
        // Read while the recorder still exists, so the lines have to be in the file after each
        // event and not just once it is closed.
        recorded = ReadFile("input.txt");
        EXPECT_EQ(std::to_string(seed) + "\n5000 mm 10 20\n5100 md 1\n5100 mu 4\n70000 mm -3 700\n",
                  recorded);
    }
    // The recorder's scope has ended, so this move would add a line only if it were still
    // registered with the dispatcher.
    CInputDispatcher::GetSingletonPtr()->MouseMove(1, 1, 0, 0);
    EXPECT_EQ(recorded, ReadFile("input.txt")) << "a gone recorder records nothing";
}

TEST_F(MouseInput, TheParserKeepsOnlyCompleteRecords)
{
    struct Case
    {
        std::string line;
        std::string record; // "" when skipped
    };
    // A move that lacks a coordinate is kept with both set to 0, as "7 mm 3" shows, while a button
    // without a mask is dropped. Times and masks are plain decimal digits up to 4294967295, and
    // coordinates run from -65535 to 65535. Only spaces separate the pieces, extra pieces are
    // ignored, and a trailing carriage return is cut off.
    const std::vector<Case> cases = {
        {"5000 mm 10 20", "5000 mm 10 20"},
        {"5100 md 1", "5100 md 1"},
        {"5200 mu 4", "5200 mu 4"},
        {"  7   mm   1    2  ", "7 mm 1 2"},
        {"7 mm 3", "7 mm 0 0"},
        {"7 mm", "7 mm 0 0"},
        {"7 mm 1 2 more pieces", "7 mm 1 2"},
        {"8 md 2 9", "8 md 2"},
        {"9 mm 1 2\r", "9 mm 1 2"},
        {"9 md 16\r", "9 md 16"},
        {"4294967295 mm -65535 65535", "4294967295 mm -65535 65535"},
        {"0 md 4294967295", "0 md 4294967295"},
        {"", ""},
        {"\r", ""},
        {"5", ""},
        {"5 xx 1 2", ""},
        {"5 MM 1 2", ""},
        {"5 md", ""},
        {"5 mu", ""},
        {"x mm 1 2", ""},
        {"-1 mm 1 2", ""},
        {"+1 mm 1 2", ""},
        {"4294967296 mm 1 2", ""},
        {"99999999999999999999 mm 1 2", ""},
        {"5 mm 65536 0", ""},
        {"5 mm 0 -65536", ""},
        {"5 mm 1x 2", ""},
        {"5 mm - 2", ""},
        {"5 md -1", ""},
        {"5 md 4294967296", ""},
        {"5 md 0x1", ""},
        {"5\tmm 1 2", ""},
    };
    for (const Case& c : cases)
    {
        CPlaybackMouse::CPlayback record;
        const bool kept = CPlaybackMouse::Parse(c.line, record);
        EXPECT_EQ(!c.record.empty(), kept) << "'" << c.line << "'";
        // The record is looked at only when the line was kept; what a rejected line leaves in it
        // is not checked.
        if (kept)
        {
            EXPECT_EQ(c.record, RecordText(record)) << "'" << c.line << "'";
        }
    }
}

TEST_F(MouseInput, LoadingSeedsTheGeneratorAndKeepsTheCompleteLines)
{
    struct Case
    {
        std::string file;
        double seed;
        std::string records;
    };
    // The first line is always taken as the seed and never as a record. Its leading number counts,
    // so "1234 and more" gives 1234 and "seed" gives 0. Lines that do not parse are skipped
    // without ending the load, and the last line needs no newline.
    const std::vector<Case> cases = {
        {"1234\n10 mm 1 2\n20 md 1\n", 1234, "10 mm 1 2|20 md 1|"},
        {"1234 and more\r\n10 mm 1 2\r\nbroken\r\n20 mu 1\r\n", 1234, "10 mm 1 2|20 mu 1|"},
        {"seed\n10 mm 1 2", 0, "10 mm 1 2|"},
        {"-77\n\n\n", -77, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
    {
        // A seed that no case uses, so that a Load which failed to seed would give other draws
        // than expected.
        SetRandomSeed(999);
        // The empty name opens no file, so the records checked below come from the stream alone.
        CPlaybackMouse player("");
        std::istringstream in(c.file);
        player.Load(in);
        // Drawing from a state of 0 crosses the generator's assertion that its state is not zero.
        std::vector<double> drawn;
        std::vector<double> again;
        test::FailedAssertions([&] { drawn = Draws(); });
        SetRandomSeed(c.seed);
        test::FailedAssertions([&] { again = Draws(); });
        EXPECT_EQ(again, drawn) << c.file << ": expected the seed " << c.seed;
        std::string records;
        for (const auto& r : player.GetEvents())
            records += RecordText(*r) + "|";
        EXPECT_EQ(c.records, records) << c.file;
    }
}

TEST_F(MouseInput, AFileThatDoesNotOpenLogsAnError)
{
    WriteFile("input.txt", "5\n10 mm 1 2\n");
    struct Case
    {
        std::string file;
        size_t records;
        std::string error; // "" for none
    };
    const std::vector<Case> cases = {
        {"input.txt", 1, ""},
        {"missing.txt", 0, "CPlaybackMouse::Load() - could not open missing.txt"},
        {"", 0, "CPlaybackMouse::Load() - could not open "},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        CPlaybackMouse player(c.file);
        EXPECT_EQ(c.records, player.GetEvents().size()) << c.file;
        // The recorder puts "|" after each line, so comparing the whole text also rules out
        // further messages.
        const std::string expected = c.error.empty() ? "" : c.error + "|";
        EXPECT_EQ(expected, log.Text()) << c.file;
        if (!c.error.empty())
        {
            EXPECT_EQ(std::vector<int>{3}, log.levels) << c.file << ": at error level";
        }
    }
}

TEST_F(MouseInput, APlaybackOfWhatIsNotARegularFileOrTooLargeLogsTheOpenError)
{
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("input.txt");
    ASSERT_FALSE(paths.empty());
    WriteFile("large.txt", "5\n10 mm 1 2\n");
    // Stretches a file with a valid seed and record to one byte over the cap, so only its size can
    // be the reason for refusing it.
    ASSERT_EQ(0, truncate("large.txt", static_cast<off_t>(CPlaybackMouse::kLargestFile) + 1));
    paths.push_back({"over the cap", "large.txt"});
    for (const tarn::test::NotRegularPath& p : paths)
    {
        CLogRecorder log;
        CPlaybackMouse player(p.path);
        EXPECT_EQ(0u, player.GetEvents().size()) << p.what;
        const std::string expected = "CPlaybackMouse::Load() - could not open " + p.path + "|";
        EXPECT_EQ(expected, log.Text()) << p.what << ": expected " << expected << ", got " << log.Text();
        EXPECT_EQ(std::vector<int>{3}, log.levels) << p.what << ": at error level";
    }
}

TEST_F(MouseInput, TheRecorderNeverOpensWhatIsNotARegularFileAndSaysSo)
{
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("input.txt");
    ASSERT_FALSE(paths.empty());
    // A FIFO with a reader would take the lines if it were opened.
    const int reader = open(paths[0].path.c_str(), O_RDONLY | O_NONBLOCK);
    // The non-blocking open returns at once although nobody writes to the FIFO yet.
    ASSERT_GE(reader, 0);
    // Opening such a FIFO for writing would normally wait until a reader came, so a recorder that
    // tried it could hang the test.
    paths.push_back({"FIFO without a reader", "lonely.fifo"});
    ASSERT_TRUE(tarn::test::MakeNotRegular("FIFO", "lonely.fifo"));
    for (const tarn::test::NotRegularPath& p : paths)
    {
        CLogRecorder log;
        {
            CRecordMouse recorder(p.path);
            // Events are sent while the recorder exists, so one that had opened the path would
            // have something to write. The single expected log line also shows that they add no
            // further errors.
            CInputDispatcher::GetSingletonPtr()->MouseMove(10, 20, 0, 0);
            CInputDispatcher::GetSingletonPtr()->MouseButtonDown(1);
        }
        const std::string expected = "CRecordMouse::CRecordMouse() - Not a regular file: " + p.path + "|";
        EXPECT_EQ(expected, log.Text()) << p.what << ": expected " << expected << ", got " << log.Text();
        EXPECT_EQ(std::vector<int>{3}, log.levels) << p.what << ": at error level";
    }
    char buffer[16];
    // With no data, read gives 0 when there is no writer and -1 when one still holds the FIFO
    // open; both pass, and only actual bytes fail.
    EXPECT_GE(0, read(reader, buffer, sizeof(buffer))) << "expected nothing in the FIFO";
    close(reader);
}

TEST_F(MouseInput, ReplayFollowsTheRecordedTimesAndTheRealClock)
{
    struct Step
    {
        types::ticks real;    // the real time during the pass
        std::string replayed; // by the pass
        types::ticks clock;   // the engine clock after it
    };
    struct Case
    {
        const char* what;
        std::string file;
        std::vector<Step> steps;
    };
    // A pass first replays the records due by the engine clock as the previous pass left it, then
    // sets the clock to the real time or the next record's time, whichever is smaller. In the
    // second case the pass at 400 starts from 250, so the record at 300 is not yet due and the
    // clock stops at 300. The next pass replays it and, with nothing left, moves on to 400.
    const std::vector<Case> cases = {
        {"times in the past: one time per pass, equal times together",
         "1\n100 mm 1 1\n200 md 1\n200 mu 1\n300 mm 3 3\n",
         {{10000, "", 100},
          {10000, "mm 1 1", 200},
          {10000, "md 1|mu 1", 300},
          {10000, "mm 3 3", 10000},
          {10500, "", 10500}}},
        {"the clock is the smaller of the real time and the next record",
         "1\n100 mm 1 1\n300 md 1\n",
         {{150, "", 100},
          {150, "mm 1 1", 150},
          {250, "", 250},
          {400, "", 300},
          {400, "md 1", 400},
          {420, "", 420}}},
        {"a record due at once", "1\n0 mm 5 5\n", {{50, "mm 5 5", 50}}},
        {"no records: real time", "1\n", {{70, "", 70}, {90, "", 90}}},
    };
    for (const Case& c : cases)
    {
        WriteFile("input.txt", c.file);
        CRecordingMouse mouse;
        // Ownership passes to the player's clock below. The raw pointer is kept only to set the
        // time and must not be deleted here.
        CFakeTimeSource* real = new CFakeTimeSource;
        CLogRecorder log;
        {
            CPlaybackMouse player("input.txt", real);
            EXPECT_EQ(0u, GetTicks()) << c.what << ": the engine clock reads 0 until the first update";
            size_t moves = 0;
            for (const Step& s : c.steps)
            {
                // Has to be set before Update, which reads the real time during the pass.
                real->now = s.real;
                player.Update();
                const std::string replayed = mouse.Take();
                EXPECT_EQ(s.replayed, replayed) << c.what << " at real time " << s.real;
                EXPECT_EQ(s.clock, GetTicks()) << c.what << " at real time " << s.real;
                // Counts the moves in the joined string, since each of them logs an error line
                // while button events do not.
                for (std::string::size_type at = replayed.find("mm"); at != std::string::npos;
                     at = replayed.find("mm", at + 1))
                    ++moves;
            }
            size_t errors = 0;
            for (const std::string& l : log.lines)
                errors += l == kMoveError;
            EXPECT_EQ(moves, errors) << c.what << ": one error line per replayed move";
        }
        real = nullptr; // handed to the engine clock
        CSmartPtr<ITimeSource> source = GetTimeSource();
        ASSERT_TRUE(source.IsValid());
        // The cast holds because the player, on its way out, put the source it was given back as
        // the engine clock. Changing its time and reading it through GetTicks proves that it is
        // the same source.
        static_cast<CFakeTimeSource*>(source.Get())->now = 123456;
        EXPECT_EQ(123456u, GetTicks()) << c.what << ": after the player went the clock runs in real time";
    }
}

TEST_F(MouseInput, APlayerLeavesAClockItDoesNotOwnAlone)
{
    WriteFile("input.txt", "1\n");
    CPlaybackMouse* player = new CPlaybackMouse("input.txt", new CFakeTimeSource);
    CPlaybackTimeSource* playbackClock = static_cast<CPlaybackTimeSource*>(player->GetClock().Get());
    EXPECT_EQ(0u, playbackClock->GetTime());
    // Setting the time on the player's clock and reading it through GetTicks shows that this clock
    // is the one installed in the engine.
    playbackClock->SetTime(40);
    EXPECT_EQ(40u, GetTicks());
    {
        FakeClock other(777);
        // Deleted while the other clock is installed. The destructor must notice that the current
        // source is not its own; if it restored the real time source regardless, GetTicks would no
        // longer read 777. playbackClock is not used after this point.
        delete player;
        EXPECT_EQ(777u, GetTicks()) << "a clock installed after the player stays";
    }
}
