// Feeds arbitrary bytes to the mouse player as a recording (through its stream overload of Load) and
// replays it to the end into a recording mouse listener, with the real time far ahead so every record is
// due (one recorded time per pass). Only complete records may replay: each replayed event is the next
// kept record with values in range, and each replayed move brings its one error line. The engine clock
// is reset after every input.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/task_debug/cloglistenerforconsole.h"
#include "tarn/tasks/task_debug/cplaybackmouse.h"
#include "tarn/utils/logger/clogger.h"

#include "tests/fuzz/fuzzlimit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

typedef CPlaybackMouse::CPlayback Record;

class CFarAheadTime : public ITimeSource
{
public:
    types::ticks GetTime() override { return 0xFFFFFFFFu; }
};

class CReplayed : public IRawMouseListener
{
public:
    CReplayed() { CInputDispatcher::GetSingletonPtr()->AddMouseListener(this); }
    void OnMouseMove(int x, int y) override { Add(Record::kMove, x, y, 0); }
    void OnButtonDown(int mask) override { Add(Record::kDown, 0, 0, unsigned(mask)); }
    void OnButtonUp(int mask) override { Add(Record::kUp, 0, 0, unsigned(mask)); }
    std::vector<Record> events;

private:
    void Add(int kind, int x, int y, unsigned button)
    {
        Record r;
        r.kind = kind;
        r.x = x;
        r.y = y;
        r.button = button;
        events.push_back(r);
    }
};

class CMoveErrors : public CLogListener
{
public:
    void Print(const std::string& text, int level) override
    {
        if (level == 3 && text.find("DoTheMagic") != std::string::npos)
            ++count;
    }
    size_t count = 0;
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    static bool once = []
    {
        // Neither the log file nor the console's kept lines need the replayed moves' error lines.
        GetLogger()->SetLogLevel(4);
        GetLogger()->RemoveListener(GetConsoleLogListener());
        return true;
    }();
    (void)once;

    CMoveErrors errors;
    GetLogger()->AddListener(&errors);
    {
        CReplayed replayed;
        std::vector<Record> kept;
        {
            CPlaybackMouse player("", new CFarAheadTime);
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            player.Load(in);
            for (const auto& r : player.GetEvents())
            {
                Check(r->kind >= Record::kMove && r->kind <= Record::kDown);
                Check(r->x >= -65535 && r->x <= 65535 && r->y >= -65535 && r->y <= 65535);
                kept.push_back(*r);
            }
            errors.count = 0;
            for (size_t pass = 0; pass <= kept.size() && !player.GetEvents().empty(); ++pass)
                player.Update();
            Check(player.GetEvents().empty());
        }
        Check(replayed.events.size() == kept.size());
        size_t moves = 0;
        for (size_t i = 0; i < kept.size(); ++i)
        {
            const Record& want = kept[i];
            const Record& got = replayed.events[i];
            Check(got.kind == want.kind);
            if (want.kind == Record::kMove)
            {
                Check(got.x == want.x && got.y == want.y);
                ++moves;
            }
            else
                Check(got.button == static_cast<unsigned>(static_cast<int>(want.button)));
        }
        Check(errors.count == moves);
    }
    GetLogger()->RemoveListener(&errors);
    SetTimeSource(CSmartPtr<ITimeSource>());
    return 0;
}
