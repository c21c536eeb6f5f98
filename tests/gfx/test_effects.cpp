/*
 * Checks how the time scheduler drives two kinds of objects: effects that belong to a sprite, and
 * animated objects with a due time of their own. Most tests set the scheduler's time, create
 * objects, update the scheduler to a later time and compare positions, alpha values or a log of
 * what ran. The scheduler is one shared object, so time and list entries carry over from test to
 * test. Tests therefore count from its current time or use fresh objects, and whatever they add
 * has to be gone again before the locals it refers to end.
 */
#include "tarn/gfx/calphatarget.h"
#include "tarn/gfx/cformulaeffect.h"
#include "tarn/gfx/cformulamoveeffect.h"
#include "tarn/gfx/clinearmoveeffect.h"
#include "tarn/gfx/cmovetarget.h"
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/gfx/ianimated.h"
#include "tarn/gfx/ieffecttarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

CTimeScheduler* Scheduler()
{
    return CTimeScheduler::GetSingletonPtr();
}

// Compares addresses only and never dereferences u, so a test can ask about an effect that the
// scheduler has already deleted.
bool Listed(IUpdateable* u)
{
    for (IUpdateable* e : Scheduler()->GetUpdateables())
        if (e == u)
            return true;
    return false;
}

std::string At(const CSprite& s)
{
    return std::to_string(s.GetX()) + "," + std::to_string(s.GetY());
}

// Records the values applied to it.
class RecordingTarget : public IEffectTarget
{
public:
    RecordingTarget(CSprite* sprite, std::vector<float>* values) : IEffectTarget(sprite), myValues(values) {}
    void Apply(float value) override { myValues->push_back(value); }

private:
    // Not owned: the vector has to outlive the target, which writes to it on every application.
    std::vector<float>* myValues;
};

// An updateable that runs a step at each update.
class StepEffect : public IUpdateable
{
public:
    StepEffect(CSprite* owner, std::function<void()> step) : IUpdateable(owner), myStep(step) {}
    void Update(types::ticks) override { myStep(); }

private:
    std::function<void()> myStep;
};

} // namespace

TEST(Effects, MoveProgressOverTime)
{
    // Each case starts an effect from (0, 0) to (100, 50) over 1000 ms at a base time, then runs steps:
    // a time after the base and the position expected afterwards, with "+" once the effect is deleted.
    struct Step
    {
        types::ticks at;
        std::string position;
        // Runs after the step's position check, so a pause or a new speed counts from that step's
        // time onwards.
        std::function<void(IUpdateable*)> then = nullptr;
    };
    struct Case
    {
        const char* name;
        std::string formula; // "" for a linear move
        types::ticks duration;
        std::vector<Step> steps;
    };
    auto pause = [](IUpdateable* e) { e->Pause(); };
    auto resume = [](IUpdateable* e) { e->Resume(); };
    auto speed = [](float f) { return [f](IUpdateable* e) { e->SetSpeed(f); }; };
    // Positions are cut to whole numbers: a quarter of the way to (100, 50) is (25, 12.5), shown
    // as "25,12". A pause from 250 to 550 shifts the rest by 300 ms, so half way is reached at
    // 800. Speed 2 set at 500 runs the remaining 500 ms in 250, which gives three quarters at 625
    // and the end at 750. Factors that are zero, negative, infinite or not a number change
    // nothing. At exactly the end time the effect is still listed; a later update deletes it.
    const Case cases[] = {
        {"linear", "", 1000, {{250, "25,12"}, {500, "50,25"}, {1000, "100,50"}, {1200, "100,50+"}}},
        {"formula", "t*t", 1000, {{500, "25,12"}, {1000, "100,50"}, {1001, "100,50+"}}},
        {"pause",
         "",
         1000,
         {{250, "25,12", pause},
          {400, "25,12"},
          {550, "25,12", resume},
          {800, "50,25"},
          {1300, "100,50"},
          {1301, "100,50+"}}},
        {"faster",
         "",
         1000,
         {{500, "50,25", speed(2.0f)}, {625, "75,37"}, {750, "100,50"}, {751, "100,50+"}}},
        {"faster then normal",
         "",
         1000,
         {{500, "50,25", speed(2.0f)}, {500, "50,25", speed(1.0f)}, {750, "75,37"}, {1000, "100,50"}}},
        {"bad factors",
         "",
         1000,
         {{500, "50,25", speed(0.0f)},
          {500, "50,25", speed(-2.0f)},
          {500, "50,25", speed(std::numeric_limits<float>::quiet_NaN())},
          {500, "50,25", speed(std::numeric_limits<float>::infinity())},
          {750, "75,37"}}},
        {"slower from the start", "", 1000, {{0, "0,0", speed(0.5f)}, {1000, "50,25"}, {2000, "100,50"}}},
        {"duration 0", "", 0, {{100, "7,7"}, {5000, "7,7"}}},
        // An update with a time before the start: the unsigned difference is huge.
        {"time before the start", "", 1000, {{types::ticks(-10), "100,50+"}}},
    };
    for (const Case& c : cases)
    {
        // Starting well past the current time keeps the scheduler's time rising from case to case,
        // even for the step that lies 10 ms before the base.
        const types::ticks base = Scheduler()->GetTime() + 100000;
        Scheduler()->Update(base);
        CSprite sprite;
        // For duration 0 the sprite starts at (7, 7), which is neither the usual start nor the end
        // of the move, so the expected "7,7" proves that the effect leaves the position alone.
        sprite.MoveTo(c.duration == 0 ? 7 : 0, c.duration == 0 ? 7 : 0);
        // Made after the scheduler has reached the base, from which the step times count. The test
        // never deletes the effect: it goes when it has run out, or with its sprite at the end of
        // the iteration.
        IUpdateable* effect =
            c.formula.empty()
                ? static_cast<IUpdateable*>(new CLinearMoveEffect(&sprite, CPoint(100, 50), c.duration))
                : new CFormulaMoveEffect(&sprite, CPoint(100, 50), c.duration, c.formula);
        for (const Step& s : c.steps)
        {
            Scheduler()->Update(base + s.at);
            bool listed = Listed(effect);
            std::string got = At(sprite) + (listed ? "" : "+");
            EXPECT_EQ(s.position, got)
                << c.name << " at " << s.at << ": expected " << s.position << ", got " << got;
            // A deleted effect must not be handed to the step's action, and the position has no
            // further reason to change.
            if (!listed)
                break;
            if (s.then)
                s.then(effect);
        }
    }
}

TEST(Effects, FormulaEffectClampsAndFeedsItsTarget)
{
    struct Case
    {
        std::string formula;
        bool clamp;
        float expected;
    };
    // The update comes 1000 ms into a 2000 ms effect, so t is 0.5. The sine of 1.57 doubled is
    // about 2, clamped to 1; "t-1" gives -0.5, clamped to 0; an empty formula passes t through
    // unchanged.
    const Case cases[] = {
        {"sin(t*3.14)*2", false, 2.0f}, {"sin(t*3.14)*2", true, 1.0f}, {"", false, 0.5f}, {"t-1", true, 0.0f},
        {"t*4", false, 2.0f},
    };
    for (const Case& c : cases)
    {
        const types::ticks base = Scheduler()->GetTime() + 1000;
        Scheduler()->Update(base);
        CSprite sprite;
        std::vector<float> values;
        new CFormulaEffect(new RecordingTarget(&sprite, &values), 2000, c.formula, c.clamp);
        Scheduler()->Update(base + 1000);
        // One update has to apply exactly one value. This is an assertion that ends the test, as
        // the next line reads the first element.
        ASSERT_EQ(1u, values.size()) << c.formula;
        EXPECT_NEAR(c.expected, values[0], 0.01f) << c.formula << " clamp " << c.clamp;
    }
}

TEST(Effects, TargetsMoveAndFadeTheirSprite)
{
    CSprite sprite(GetNullPixel()); // an image for SetAlpha, but none to change: only the value counts
    sprite.MoveTo(10, 20);
    // The target takes the sprite's position at this moment, (10, 20), as its start. Value 0.5
    // gives 10 + 50 and 20 - 10. Value 2 goes past the end to 10 + 200 and 20 - 40, as the target
    // itself doesn't clamp.
    CMoveTarget move(&sprite, CPoint(110, 0));
    move.Apply(0.5f);
    EXPECT_EQ("60,10", At(sprite));
    move.Apply(2.0f);
    EXPECT_EQ("210,-20", At(sprite));

    // Alpha changes on every third application only.
    sprite.SetAlpha(200);
    // From 200 down to 100: the third application, 0.3, gives 170 and the sixth, 0.6, gives 140.
    // The seventh falls between two changes, so alpha stays at 140 although the value is already
    // 1.
    CAlphaTarget fade(&sprite, 100, 3);
    std::vector<int> alphas;
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.0f};
    for (float v : values)
    {
        fade.Apply(v);
        alphas.push_back(sprite.GetAlpha());
    }
    EXPECT_EQ((std::vector<int>{200, 200, 170, 170, 170, 140, 140}), alphas);
}

TEST(Effects, FormulaValuesOutsideTheIntRangeStopAtItsEnds)
{
    // Unclamped formulas on moves from (10, 20) to (110, 0) and a fade from 200 to 100, at progress 0.5.
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    struct Case
    {
        std::string formula;
        std::string position;
        int alpha;
    };
    // With t at 0.5 the first formula gives 5 * 10^11, so x runs past the largest int and y, whose
    // distance is negative, past the smallest. The second swaps the ends. Alpha keeps its 200 in
    // those cases, and a value that is not a number leaves the position as well. "t*2" gives 1,
    // the ordinary end of both effects.
    const Case cases[] = {
        {"t*10^12", std::to_string(most) + "," + std::to_string(least), 200},
        {"0-t*10^12", std::to_string(least) + "," + std::to_string(most), 200},
        {"10^100", std::to_string(most) + "," + std::to_string(least), 200}, // infinite in float
        {"(0-1)^0.5", "10,20", 200},                                         // not a number
        {"t*2", "110,0", 100},
    };
    for (const Case& c : cases)
    {
        const types::ticks base = Scheduler()->GetTime() + 1000;
        Scheduler()->Update(base);
        CSprite sprite(GetNullPixel());
        sprite.MoveTo(10, 20);
        sprite.SetAlpha(200);
        // The same formula drives a general effect with a move target here and the dedicated move
        // effect further down; both must stop at the same position.
        new CFormulaEffect(new CMoveTarget(&sprite, CPoint(110, 0)), 2000, c.formula, false);
        new CFormulaEffect(new CAlphaTarget(&sprite, 100, 1), 2000, c.formula, false);
        CSprite mover;
        mover.MoveTo(10, 20);
        new CFormulaMoveEffect(&mover, CPoint(110, 0), 2000, c.formula);
        Scheduler()->Update(base + 1000);
        EXPECT_EQ(c.position, At(sprite))
            << c.formula << ": expected " << c.position << ", got " << At(sprite);
        EXPECT_EQ(c.position, At(mover)) << c.formula << ": expected " << c.position << ", got " << At(mover);
        EXPECT_EQ(c.alpha, int(sprite.GetAlpha())) << c.formula;
    }
}

TEST(Effects, DestroyingASpriteDeletesItsEffects)
{
    Scheduler()->Update(1000);
    CSprite* sprite = new CSprite;
    CSprite other;
    IUpdateable* a = new CLinearMoveEffect(sprite, CPoint(5, 5), 100);
    IUpdateable* b = new CLinearMoveEffect(sprite, CPoint(9, 9), 100);
    IUpdateable* kept = new CLinearMoveEffect(&other, CPoint(9, 9), 100);
    // A null second argument starts the search at the front; passing an effect continues behind
    // it. Walking on from the sprite's last effect gives null, and other sprites' effects are
    // passed over.
    EXPECT_EQ(a, Scheduler()->FindUpdateable(sprite, nullptr));
    EXPECT_EQ(b, Scheduler()->FindUpdateable(sprite, a));
    EXPECT_EQ(nullptr, Scheduler()->FindUpdateable(sprite, b));
    // From here on a and b are only addresses to compare.
    delete sprite;
    EXPECT_FALSE(Listed(a));
    EXPECT_FALSE(Listed(b));
    EXPECT_TRUE(Listed(kept));
}

TEST(Effects, EffectsThatDestroySpritesWhileTheyRun)
{
    struct Case
    {
        const char* name;
        bool destroyOwnOwner;
        std::string firstFrame, secondFrame; // which effects ran
    };
    const Case cases[] = {
        // The loop stops when the effect being updated goes with its sprite; the rest run next frame.
        {"own sprite", true, "killer ", "last "},
        // Another sprite's effects, further along the list, go; the walk goes on from the current one.
        {"other sprite", false, "killer last ", "last "},
    };
    for (const Case& c : cases)
    {
        std::string ran;
        CSprite* killer = new CSprite;
        CSprite* victim = new CSprite;
        CSprite survivor;
        // The effects are listed in the order killer, victim, survivor, so the doomed sprite owns
        // either the running effect or the one right behind it.
        CSprite* doomed = c.destroyOwnOwner ? killer : victim;
        bool done = false;
        new StepEffect(killer,
                       [&]
                       {
                           ran += "killer ";
                           if (!done)
                           {
                               // Set before the delete: when the killer's own sprite goes, this
                               // step and the references it captured go with it, so nothing may be
                               // read through them afterwards.
                               done = true;
                               delete doomed;
                           }
                       });
        new StepEffect(victim, [&] { ran += "victim "; });
        new StepEffect(&survivor, [&] { ran += "last "; });
        Scheduler()->Update(Scheduler()->GetTime() + 16);
        EXPECT_EQ(c.firstFrame, ran) << c.name;
        ran.clear();
        // Deletes whichever of the two sprites is left, so only the survivor's effect remains for
        // the second frame.
        if (c.destroyOwnOwner)
            delete victim;
        else
            delete killer;
        Scheduler()->Update(Scheduler()->GetTime() + 16);
        EXPECT_EQ(c.secondFrame, ran) << c.name;
        // The survivor's step refers to locals of this iteration, so it leaves the shared
        // scheduler before they end.
        Scheduler()->RemoveUpdateablesOf(&survivor);
    }
}

TEST(Effects, AnEffectMadeDuringAnUpdateRunsInTheSameFrame)
{
    CSprite sprite;
    std::string ran;
    new StepEffect(&sprite,
                   [&]
                   {
                       // Only the first run makes a child, as the log is still empty then. The
                       // child is made before the parent logs but runs after it, which shows that
                       // it waits for its place in the list.
                       if (ran.empty())
                           new StepEffect(&sprite, [&] { ran += "child "; });
                       ran += "parent ";
                   });
    Scheduler()->Update(Scheduler()->GetTime() + 16);
    EXPECT_EQ("parent child ", ran);
    // The steps refer to the log string, which is declared after the sprite and therefore ends
    // before the sprite could take its effects along.
    Scheduler()->RemoveUpdateablesOf(&sprite);
}

namespace
{

class RecordingAnimated : public IAnimated
{
public:
    RecordingAnimated(const std::string& name, types::ticks next, std::string* log)
        : myName(name), myNext(next), myLog(log)
    {
    }
    // Only stores the time. The log entry and the next due time are both based on it, so the
    // scheduler has to call this before Advance.
    void AdvanceTime(types::ticks now) override { myNow = now; }
    void Advance() override
    {
        *myLog += myName + "@" + std::to_string(myNow) + " ";
        myNext = myNow + 100;
    }
    types::ticks GetNextUpdateTime() override { return myNext; }

private:
    std::string myName;
    types::ticks myNext;
    types::ticks myNow = 0;
    std::string* myLog;
};

} // namespace

TEST(Effects, AnimatedObjectsAdvanceWhenDueInOrder)
{
    std::string log;
    RecordingAnimated a("a", 50, &log), b("b", 50, &log), c("c", 20, &log), late("late", 500, &log);
    // Added out of order on purpose: c comes last but is due first, at 20. Objects due at the same
    // time, a and b, keep the order in which they were added.
    for (IAnimated* x : std::vector<IAnimated*>{&a, &b, &late, &c})
        Scheduler()->AddAnimated(x);
    Scheduler()->Update(50);
    EXPECT_EQ("c@50 a@50 b@50 ", log);
    log.clear();
    Scheduler()->Update(150);
    EXPECT_EQ("c@150 a@150 b@150 ", log);
    Scheduler()->RemoveAnimated(&a);
    log.clear();
    // b and c have been due since 250, yet each advances only once: missed steps are not caught
    // up. late is due at 500 and follows them.
    Scheduler()->Update(600);
    EXPECT_EQ("c@600 b@600 late@600 ", log);
    for (IAnimated* x : std::vector<IAnimated*>{&b, &c, &late})
        Scheduler()->RemoveAnimated(x);
    EXPECT_TRUE(Scheduler()->GetAnimated().empty());
}

namespace
{

// Advances by `step` (0: stays due) and then runs its hook, which may re-add or remove entries.
class HookedAnimated : public IAnimated
{
public:
    HookedAnimated(const std::string& name, types::ticks next, types::ticks step, std::string* log)
        : myName(name), myNext(next), myStep(step), myLog(log)
    {
    }
    void AdvanceTime(types::ticks now) override { myNow = now; }
    void Advance() override
    {
        *myLog += myName + " ";
        // The new due time is set before the hook runs, so a hook that re-adds this object has it
        // sorted in by the new time.
        myNext = myNow + myStep;
        if (hook)
            hook();
    }
    types::ticks GetNextUpdateTime() override { return myNext; }
    std::function<void()> hook;

private:
    std::string myName;
    types::ticks myNext;
    types::ticks myStep;
    types::ticks myNow = 0;
    std::string* myLog;
};

} // namespace

TEST(Effects, EveryDueAnimatedObjectAdvancesOncePerPassWhateverTheAdvancesReAdd)
{
    struct Case
    {
        const char* name;
        types::ticks stepOfA; // 0: a stays due after its advance
        std::function<void(HookedAnimated& a, HookedAnimated& b, HookedAnimated& c)> hooks;
        // The time is 50 and a, b and c are all due at 10. With a step of 100 an advanced object
        // is next due at 150, behind the others; with step 0 it is due at 50 and could run again
        // in the same pass, which must not happen.
        const char* expected;
    } cases[] = {
        {"a re-adds itself behind the others", 100,
         [](HookedAnimated& a, HookedAnimated&, HookedAnimated&)
         { a.hook = [&a] { Scheduler()->AddAnimated(&a); }; },
         "a b c "},
        {"a re-adds itself and stays due", 0,
         [](HookedAnimated& a, HookedAnimated&, HookedAnimated&)
         { a.hook = [&a] { Scheduler()->AddAnimated(&a); }; },
         "a b c "},
        {"b re-adds a, which is still due", 0,
         [](HookedAnimated& a, HookedAnimated& b, HookedAnimated&)
         { b.hook = [&a] { Scheduler()->AddAnimated(&a); }; },
         "a b c "},
        // c moves before b, as a stays in front (due later) until the end of the pass.
        {"a re-adds c before its turn", 100,
         [](HookedAnimated& a, HookedAnimated&, HookedAnimated& c)
         { a.hook = [&c] { Scheduler()->AddAnimated(&c); }; },
         "a c b "},
        {"a removes b", 100,
         [](HookedAnimated& a, HookedAnimated& b, HookedAnimated&)
         { a.hook = [&b] { Scheduler()->RemoveAnimated(&b); }; },
         "a c "},
        {"b removes itself: the pass ends", 100,
         [](HookedAnimated&, HookedAnimated& b, HookedAnimated&)
         { b.hook = [&b] { Scheduler()->RemoveAnimated(&b); }; },
         "a b "},
    };
    for (const Case& c : cases)
    {
        std::string log;
        // late is due at 500 and so belongs in no expected log. The third object's own name is
        // "c", but that variable name is taken by the case.
        HookedAnimated a("a", 10, c.stepOfA, &log), b("b", 10, 100, &log), third("c", 10, 100, &log),
            late("late", 500, 100, &log);
        for (IAnimated* x : std::vector<IAnimated*>{&a, &b, &third, &late})
            Scheduler()->AddAnimated(x);
        c.hooks(a, b, third);
        Scheduler()->Update(50);
        EXPECT_EQ(c.expected, log) << c.name;
        // Every object is removed, also one that a hook has already taken off, so removing an
        // object that is not listed has to be harmless. They live on the stack and must not stay
        // in the scheduler.
        for (IAnimated* x : std::vector<IAnimated*>{&a, &b, &third, &late})
            Scheduler()->RemoveAnimated(x);
    }
}
