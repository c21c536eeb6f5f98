/*
 * Replays recorded mouse input from a text file: the first line seeds the random generator, and
 * each later valid line becomes a timed event in a queue. Update passes the due events to the
 * input dispatcher, then moves a playback clock that the constructor installed as the time source.
 * That clock follows real time but stops at the next event's time until the event has been played.
 */
#include "tarn/tasks/task_debug/cplaybackmouse.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/random/random.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace tarn
{

namespace
{

const long long kMaxCoordinate = 65535;

// The line cut at spaces, empty pieces dropped.
std::vector<std::string> Pieces(const std::string& line)
{
    std::vector<std::string> pieces;
    std::string::size_type at = 0;
    while (at < line.size())
    {
        // Without a further space the piece ends at the line's end, and the step past it ends the
        // loop. Two spaces in a row give end == at, which adds nothing.
        const std::string::size_type end = std::min(line.find(' ', at), line.size());
        if (end > at)
            pieces.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

// Decimal digits with an optional leading '-' when signed, within limit; the stream's own reading would
// clamp out-of-range numbers instead of failing.
bool ReadNumber(const std::string& text, bool allowSign, long long limit, long long& value)
{
    std::string::size_type at = 0;
    bool negative = false;
    if (allowSign && !text.empty() && text[0] == '-')
    {
        negative = true;
        at = 1;
    }
    // Refuses an empty text and a lone "-".
    if (at == text.size())
        return false;
    long long v = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        v = v * 10 + (text[at] - '0');
        // Tested after each digit, so v cannot grow far enough to overflow, however long the text
        // is.
        if (v > limit)
            return false;
    }
    value = negative ? -v : v;
    return true;
}

bool ReadUnsigned(const std::string& text, types::ticks& value)
{
    long long v = 0;
    if (!ReadNumber(text, false, 0xFFFFFFFFLL, v))
        return false;
    value = static_cast<types::ticks>(v);
    return true;
}

bool ReadCoordinate(const std::string& text, int& value)
{
    long long v = 0;
    if (!ReadNumber(text, true, kMaxCoordinate, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

void CPlaybackMouse::CPlayback::DoTheMagic() const
{
    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    switch (kind)
    {
    case kMove:
        GetLogger()->Error()
            << "CPlaybackMouse::CPlayback::DoTheMagic() - HelperPlayback doesn't work properly "
               "with delta"
            << std::endl;
        // Parse reads a position but no movement, so the delta is passed as zeros.
        dispatcher->MouseMove(x, y, 0, 0);
        break;
    case kUp:
        dispatcher->MouseButtonUp(static_cast<int>(button));
        break;
    case kDown:
        dispatcher->MouseButtonDown(static_cast<int>(button));
        break;
    default:
        break;
    }
}

CPlaybackMouse::CPlaybackMouse(const std::string& file, ITimeSource* realTime) : myFileName(file)
{
    Load(file);
    myClock = new CPlaybackTimeSource;
    SetTimeSource(myClock);
    // Takes ownership of the given source; null selects the SDL clock.
    myRealTime.reset(realTime ? realTime : new CSDLTimeSource);
}

CPlaybackMouse::~CPlaybackMouse()
{
    myEvents.clear();
    // The engine would otherwise keep a clock that nobody moves any more.
    if (GetTimeSource() == myClock)
        SetTimeSource(CSmartPtr<ITimeSource>(myRealTime.release()));
    myRealTime.reset();
    myClock.Release();
}

void CPlaybackMouse::Load(const std::string& file)
{
    std::string bytes;
    // On failure the queue stays empty and the random seed is left as it was.
    if (file.empty() || PosixReadRegularFile(file, bytes, kLargestFile) != ReadResult::Ok)
    {
        GetLogger()->Error() << "CPlaybackMouse::Load() - could not open " << file << std::endl;
        return;
    }
    std::istringstream in(bytes);
    Load(in);
}

void CPlaybackMouse::Load(std::istream& in)
{
    if (!in.good())
        return;
    std::string line;
    std::getline(in, line);
    // Text that does not start with a number gives the seed 0, as an empty file does.
    SetRandomSeed(std::strtod(line.c_str(), nullptr));
    // A last line without a line break is still parsed, since the state is tested before the read;
    // the empty read after a final break is refused by Parse.
    while (in.good())
    {
        std::getline(in, line);
        std::unique_ptr<CPlayback> record(new CPlayback);
        if (Parse(line, *record))
            myEvents.push_back(std::move(record));
    }
}

// Fills a local record and copies it out only on success, so a refused line leaves the caller's
// untouched. "120 mm 30 -5" gives a move to (30, -5) at time 120; pieces beyond those needed are
// ignored.
bool CPlaybackMouse::Parse(const std::string& text, CPlayback& record)
{
    std::string line = text;
    // Lines that end in CR LF keep the CR after getline, and it would spoil the last number.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::vector<std::string> pieces = Pieces(line);
    if (pieces.size() < 2)
        return false;
    CPlayback got;
    if (!ReadUnsigned(pieces[0], got.time))
        return false;
    if (pieces[1] == "mm")
    {
        got.kind = CPlayback::kMove;
        if (pieces.size() >= 4 && !(ReadCoordinate(pieces[2], got.x) && ReadCoordinate(pieces[3], got.y)))
            return false;
    }
    else if (pieces[1] == "mu" || pieces[1] == "md")
    {
        got.kind = pieces[1] == "mu" ? CPlayback::kUp : CPlayback::kDown;
        if (pieces.size() < 3 || !ReadUnsigned(pieces[2], got.button))
            return false;
    }
    else
        return false;
    record = got;
    return true;
}

void CPlaybackMouse::SetClock(types::ticks time)
{
    // The cast relies on the constructor having put a CPlaybackTimeSource here.
    static_cast<CPlaybackTimeSource*>(myClock.Get())->SetTime(time);
}

void CPlaybackMouse::Update()
{
    // Events play in file order, not sorted by time: one with an earlier time than its predecessor
    // waits for it, then follows in the same pass.
    while (!myEvents.empty() && GetTicks() >= myEvents.front()->time)
    {
        std::unique_ptr<CPlayback> record = std::move(myEvents.front());
        myEvents.pop_front();
        record->DoTheMagic();
    }
    if (myEvents.empty())
    {
        SetClock(myRealTime->GetTime());
        return;
    }
    const types::ticks next = myEvents.front()->time;
    // With the next event at 500, a real time of 480 sets the clock to 480 and one of 620 sets it
    // to 500, so a late frame does not skip past the event's time.
    SetClock(myRealTime->GetTime() > next ? next : myRealTime->GetTime());
}

} // namespace tarn
