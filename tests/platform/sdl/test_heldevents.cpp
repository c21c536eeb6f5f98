// The events held during a load, on the dummy video driver: SDL's queue filled with SDL_PushEvent
// (at most 127 at a time), held, and taken back in order.
#include "tarn/platform/sdl/heldevents.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// A move to (x, 0): the number tells the events apart.
SDL_Event Move(int x)
{
    SDL_Event event = SDL_Event();
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    return event;
}

SDL_Event Quit()
{
    SDL_Event event = SDL_Event();
    event.type = SDL_QUIT;
    return event;
}

bool Push(SDL_Event event)
{
    return SDL_PushEvent(&event) == 0;
}

// Every event TakeEvent gives, as "m<x>" for a move, "q" for a quit and "t<type>" for any other.
std::vector<std::string> TakeAll()
{
    std::vector<std::string> taken;
    SDL_Event event;
    while (TakeEvent(event))
        taken.push_back(event.type == SDL_MOUSEMOTION ? "m" + std::to_string(event.motion.x)
                        : event.type == SDL_QUIT      ? std::string("q")
                                                      : "t" + std::to_string(event.type));
    return taken;
}

std::vector<std::string> Moves(int first, int last)
{
    std::vector<std::string> moves;
    for (int x = first; x <= last; ++x)
        moves.push_back("m" + std::to_string(x));
    return moves;
}

std::string Summary(const std::vector<std::string>& taken)
{
    std::string out = std::to_string(taken.size()) + " events:";
    for (std::size_t i = 0; i < taken.size() && i < 8; ++i)
        out += " " + taken[i];
    return out + (taken.size() > 8 ? " ..." : "");
}

class HeldEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // Whatever video's start queued.
        TakeAll();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

} // namespace

// Three loads' worth of moves, each more than SDL's queue could keep together, come back all and in
// order, and before the moves SDL queued after the last hold.
TEST_F(HeldEvents, EveryEventHeldComesBackInOrderBeforeThoseQueuedLater)
{
    int x = 0;
    for (int hold = 0; hold < 3; ++hold)
    {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(Push(Move(++x))) << "SDL's queue took " << i << " of 100";
        EXPECT_FALSE(HoldEvents()) << "no quit is held";
    }
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Push(Move(++x)));
    const std::vector<std::string> taken = TakeAll();
    EXPECT_EQ(Moves(1, 310), taken) << "expected the 310 moves in order, got " << Summary(taken);
}

// A quit among the held events is seen at once and by every later hold (video down or not) until the
// event task takes it, in its place among the others.
TEST_F(HeldEvents, AHeldQuitIsSeenUntilItIsTaken)
{
    ASSERT_TRUE(Push(Move(1)));
    EXPECT_FALSE(HoldEvents());
    ASSERT_TRUE(Push(Move(2)));
    ASSERT_TRUE(Push(Quit()));
    ASSERT_TRUE(Push(Move(3)));
    EXPECT_TRUE(HoldEvents()) << "expected the quit seen";
    EXPECT_TRUE(HoldEvents()) << "expected the held quit seen again";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(HoldEvents()) << "expected the held quit seen with video down";
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Event event;
    std::vector<std::string> taken;
    for (int i = 0; i < 3 && TakeEvent(event); ++i)
        taken.push_back(event.type == SDL_QUIT ? "q" : "m" + std::to_string(event.motion.x));
    EXPECT_EQ((std::vector<std::string>{"m1", "m2", "q"}), taken);
    EXPECT_FALSE(HoldEvents()) << "expected no quit once it was taken";
    taken = TakeAll();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ("m3", taken.front());
}

// Between holds the filter lets what SDL posts itself (a warp of the dummy driver's mouse) through to
// SDL's queue, also after SDL video started again (which drops the filter); a hold then keeps it.
TEST_F(HeldEvents, BetweenHoldsSdlQueuesAsItDid)
{
    for (int start = 0; start < 2; ++start)
    {
        SDL_Surface* screen = SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
        ASSERT_NE(nullptr, screen) << SDL_GetError();
        TakeAll();
        EXPECT_FALSE(HoldEvents());
        SDL_WarpMouse(5, 6);
        SDL_Event event;
        ASSERT_EQ(1, SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_MOUSEMOTIONMASK))
            << "expected the warp's move in SDL's queue (start " << start << ")";
        SDL_WarpMouse(7, 8);
        EXPECT_FALSE(HoldEvents());
        EXPECT_EQ(0, SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS)) << "expected them held";
        EXPECT_EQ((std::vector<std::string>{"m5", "m7"}), TakeAll()) << "start " << start;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    }
}

// Past the bound later events are dropped, and a quit is still kept and seen.
TEST_F(HeldEvents, PastTheBoundAQuitIsStillKept)
{
    std::size_t pushed = 0;
    while (pushed < kMostHeldEvents + 50)
    {
        for (int i = 0; i < 100; ++i, ++pushed)
            ASSERT_TRUE(Push(Move(static_cast<int>(pushed % 60000))));
        ASSERT_FALSE(HoldEvents());
    }
    ASSERT_TRUE(Push(Quit()));
    EXPECT_TRUE(HoldEvents());
    const std::vector<std::string> taken = TakeAll();
    ASSERT_EQ(kMostHeldEvents + 1, taken.size());
    EXPECT_EQ("m0", taken.front());
    EXPECT_EQ("q", taken.back());
}

namespace
{

// An event of each kind as "m<x>/<xrel>", "kd<sym>", "ku<sym>", "bd<button>", "bu<button>", "a<gain>",
// "r<w>x<h>", "e" (expose) or "q".
std::string Describe(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        return "m" + std::to_string(event.motion.x) + "/" + std::to_string(event.motion.xrel);
    case SDL_KEYDOWN:
        return "kd" + std::to_string(event.key.keysym.sym);
    case SDL_KEYUP:
        return "ku" + std::to_string(event.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
        return "bd" + std::to_string(event.button.button);
    case SDL_MOUSEBUTTONUP:
        return "bu" + std::to_string(event.button.button);
    case SDL_ACTIVEEVENT:
        return "a" + std::to_string(event.active.gain);
    case SDL_VIDEORESIZE:
        return "r" + std::to_string(event.resize.w) + "x" + std::to_string(event.resize.h);
    case SDL_VIDEOEXPOSE:
        return "e";
    case SDL_QUIT:
        return "q";
    default:
        return "t" + std::to_string(event.type);
    }
}

// The event a description names (as Describe writes it).
SDL_Event Make(const std::string& text)
{
    SDL_Event event = SDL_Event();
    const std::string::size_type digits = text.find_first_of("-0123456789");
    const int number = digits == std::string::npos ? 0 : std::atoi(text.c_str() + digits);
    switch (text[0])
    {
    case 'm':
        event = Move(number);
        event.motion.xrel = static_cast<Sint16>(std::stoi(text.substr(text.find('/') + 1)));
        return event;
    case 'k':
        event.type = text[1] == 'd' ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = static_cast<SDLKey>(number);
        return event;
    case 'b':
        event.type = text[1] == 'd' ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = static_cast<Uint8>(number);
        return event;
    case 'a':
        event.type = SDL_ACTIVEEVENT;
        event.active.state = SDL_APPINPUTFOCUS;
        event.active.gain = static_cast<Uint8>(number);
        return event;
    case 'r':
        event.type = SDL_VIDEORESIZE;
        event.resize.w = number;
        event.resize.h = std::stoi(text.substr(text.find('x') + 1));
        return event;
    case 'e':
        event.type = SDL_VIDEOEXPOSE;
        return event;
    default:
        return Quit();
    }
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Holds each group of events, pushed together, one hold a group.
void HoldGroups(const std::vector<std::vector<std::string>>& groups)
{
    for (const std::vector<std::string>& group : groups)
    {
        for (const std::string& text : group)
            ASSERT_TRUE(Push(Make(text))) << text;
        HoldEvents();
    }
}

std::string TakeDescribed()
{
    std::vector<std::string> taken;
    SDL_Event event;
    while (TakeEvent(event))
        taken.push_back(Describe(event));
    return Joined(taken);
}

} // namespace

// Past the bound a motion that follows another is merged into it (its position, the motions added), and
// every other event is kept in its place: keys, buttons, focus, resizes, the quit. The motions dropped
// are logged in one line once the queue has been emptied, and a later wait that drops none logs nothing.
TEST_F(HeldEvents, PastTheBoundOnlyMouseMotionIsDropped)
{
    for (std::size_t pushed = 0; pushed < kMostHeldEvents; pushed += 64)
    {
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(Push(Move(i)));
        ASSERT_FALSE(HoldEvents());
    }
    CLogRecorder log;
    HoldGroups({{"m1001/1", "kd97", "m1002/2", "m1003/3", "bd1", "bu1", "a0", "a1"},
                {"m1004/-4", "r320x200", "ku97", "m1005/-5", "m1006/-32768", "q"}});
    SDL_Event event;
    for (std::size_t i = 0; i + 1 < kMostHeldEvents && TakeEvent(event); ++i)
        ASSERT_EQ(SDL_MOUSEMOTION, event.type) << "event " << i;
    EXPECT_EQ("m1001/1 kd97 m1003/5 bd1 bu1 a0 a1 m1004/-4 r320x200 ku97 m1006/-32768 q", TakeDescribed());
    EXPECT_EQ("HoldEvents() - 3 mouse motions dropped past 65536 held events|", log.Text());

    HoldGroups({{"m1/1", "m2/1"}});
    EXPECT_EQ("m1/1 m2/1", TakeDescribed());
    EXPECT_EQ("HoldEvents() - 3 mouse motions dropped past 65536 held events|", log.Text());
}

// As in SDL's own queue, a resize or an expose takes the one held before it out, also one a load held:
// the window task sets the mode of the last size once.
TEST_F(HeldEvents, ANewResizeOrExposeReplacesTheHeldOne)
{
    HoldGroups({{"r100x80", "m1/0", "e", "kd97"}, {"r200x160", "m2/0", "e", "r300x240"}});
    EXPECT_EQ("m1/0 kd97 m2/0 e r300x240", TakeDescribed());
}
