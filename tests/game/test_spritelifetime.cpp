// A sprite kept for a while on the engine clock, then let go.
#include "game/cspritelifetime.h"
#include "tarn/gfx/csprite.h"
#include "tests/game/gamesupport.h"
#include "tests/utils/timer/fakeclock.h"

#include <gtest/gtest.h>

namespace tarn
{
namespace test
{
namespace
{

// Tells when it is destroyed.
class WatchedSprite : public CSprite
{
public:
    explicit WatchedSprite(bool& alive) : myAlive(alive) { myAlive = true; }
    ~WatchedSprite() override { myAlive = false; }

private:
    bool& myAlive;
};

TEST(SpriteLifetime, HoldsTheSpriteForItsDurationOnly)
{
    struct Check
    {
        types::ticks at; // after the start
        bool alive;
    };
    struct Case
    {
        int duration;
        bool shared;
        std::vector<Check> checks;
    } cases[] = {
        {1500, false, {{0, true}, {1000, true}, {1499, true}, {1500, false}}},
        {1500, false, {{0, true}, {1700, false}}},
        {0, false, {{0, false}}},
        // Another holder keeps it after the lifetime is gone.
        {1500, true, {{0, true}, {1500, true}, {5000, true}}},
    };
    for (const Case& c : cases)
    {
        FakeClock clock(NextStartTime());
        const types::ticks start = clock.Now();
        bool alive = false;
        CSmartPtr<CSprite> mine(new WatchedSprite(alive));
        CSpriteLifetime::Keep(mine, c.duration);
        if (!c.shared)
            mine.Release();
        for (const Check& check : c.checks)
        {
            clock.Set(start + check.at);
            CFakeThread::UpdateAll(0);
            EXPECT_EQ(check.alive, alive)
                << "duration " << c.duration << (c.shared ? ", shared" : "") << ", at " << check.at << " ms";
        }
        EXPECT_TRUE(CFakeThread::IsListNull()) << "duration " << c.duration << ": the lifetime is gone";
        mine.Release();
        EXPECT_FALSE(alive);
    }
}

} // namespace
} // namespace test
} // namespace tarn
