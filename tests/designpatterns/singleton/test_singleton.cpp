// Assertion sites here are in the shipped form: the switch at its default, also in a build that turns it
// on for everything else.
#undef TARN_ASSERTIONS
#include "tarn/debug/cassert.h"
#include "tarn/designpatterns/singleton/csingleton.h"
#include "tests/designpatterns/singleton/earlysingletons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarn;

namespace
{

// Both singletons below share these counters, so a test has to reset them before it counts. The
// starting value 7 tells a newly built object from one changed to 99.
struct Counted
{
    static int constructed;
    static int destroyed;
    int value = 7;
    Counted() { ++constructed; }
    virtual ~Counted() { ++destroyed; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;

struct StaticOne : Counted, CStaticSingleton<StaticOne>
{
};
struct OwnedOne : Counted, CSingleton<OwnedOne>
{
};

// First use from a static initialiser of this file, before main runs.
struct EarlyStatic : CStaticSingleton<EarlyStatic>
{
    int seen = 42;
};
struct EarlyOwned : CSingleton<EarlyOwned>
{
    int seen = 43;
};
EarlyStatic* s_earlyStatic = EarlyStatic::GetSingletonPtr();
EarlyOwned* s_earlyOwned = EarlyOwned::GetSingletonPtr();

template <class S> void CheckLifecycle()
{
    // No instance of S may exist on entry, or the first request would construct nothing and the
    // count would stay 0.
    Counted::constructed = Counted::destroyed = 0;
    S* a = S::GetSingletonPtr();
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(S::GetSingletonPtr(), a);
    EXPECT_EQ(Counted::constructed, 1) << "a second request must not construct again";
    a->value = 99;
    S::Delete();
    EXPECT_EQ(Counted::destroyed, 1);
    S::Delete();
    EXPECT_EQ(Counted::destroyed, 1) << "Delete without an instance does nothing";
    // The new pointer isn't compared with the old one, since a new object may get the same
    // address; the count and the value 7 show that it was rebuilt.
    S* b = S::GetSingletonPtr();
    EXPECT_EQ(Counted::constructed, 2);
    EXPECT_EQ(b->value, 7) << "a re-created instance starts from its constructor values";
    S::Delete();
}

} // namespace

TEST(Singleton, StaticSingletonLifecycle)
{
    CheckLifecycle<StaticOne>();
}
TEST(Singleton, HasInstanceAsksWithoutCreating)
{
    // Gives a known start whichever tests ran before, as the instance outlives a single test.
    StaticOne::Delete();
    Counted::constructed = 0;
    EXPECT_FALSE(StaticOne::HasInstance());
    EXPECT_EQ(0, Counted::constructed) << "asking creates nothing";
    StaticOne::GetSingletonPtr();
    EXPECT_TRUE(StaticOne::HasInstance());
    StaticOne::Delete();
    EXPECT_FALSE(StaticOne::HasInstance());
}
TEST(Singleton, OwnedSingletonLifecycle)
{
    CheckLifecycle<OwnedOne>();
}

// Static initialisers that run after the first request could reset a holder that is already
// filled. The same address and unchanged values after main has started show that none did.
TEST(Singleton, FirstUseFromStaticInitialiserSurvives)
{
    ASSERT_NE(s_earlyStatic, nullptr);
    EXPECT_EQ(EarlyStatic::GetSingletonPtr(), s_earlyStatic);
    EXPECT_EQ(s_earlyStatic->seen, 42);
    EXPECT_EQ(EarlyOwned::GetSingletonPtr(), s_earlyOwned) << "a later initialiser must not empty the holder";
    EXPECT_EQ(s_earlyOwned->seen, 43);
}

TEST(Singleton, FirstUseFromAnotherFilesStaticInitialiserSurvives)
{
    struct Case
    {
        const char* name;
        const void* seenEarly;
        const void* now;
        int constructions;
        std::string mark;
    };
    // A braced list is evaluated left to right, so the early pointer is read before
    // GetSingletonPtr could create an object, and the count after it. An instance made too late
    // would therefore show as a different pointer or a second construction.
    const Case cases[] = {
        {"CStaticSingleton", EarlyStaticSeen(), OtherFileStatic::GetSingletonPtr(),
         OtherFileStatic::constructions, OtherFileStatic::GetSingletonPtr()->mark},
        {"CSingleton", EarlyOwnedSeen(), OtherFileOwned::GetSingletonPtr(), OtherFileOwned::constructions,
         OtherFileOwned::GetSingletonPtr()->mark},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.seenEarly) << c.name;
        EXPECT_EQ(c.seenEarly, c.now)
            << c.name << ": expected the instance made during static initialisation";
        EXPECT_EQ(1, c.constructions) << c.name << ": expected 1 construction, got " << c.constructions;
        EXPECT_EQ("set during static initialisation", c.mark) << c.name;
    }
}

namespace
{
// Writes its tag to a pipe when destroyed, so the parent sees which destructors ran at exit.
int s_pipe = -1;
struct ExitStatic : CStaticSingleton<ExitStatic>
{
    ~ExitStatic() override
    {
        if (write(s_pipe, "S", 1) != 1)
        {
        }
    }
};
struct ExitOwned : CSingleton<ExitOwned>
{
    ~ExitOwned() override
    {
        if (write(s_pipe, "O", 1) != 1)
        {
        }
    }
};
} // namespace

TEST(Singleton, OnlyOwnedInstancesAreDestroyedAtExit)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The exit happens in a child, so the test process lives on and can read which tags were
    // written.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        close(fds[0]);
        // Must be set before exit, as the destructors write to this descriptor.
        s_pipe = fds[1];
        ExitStatic::GetSingletonPtr();
        ExitOwned::GetSingletonPtr();
        exit(0); // runs static destructors
    }
    // read reports the end only when no write end is open any more. If the parent kept its own,
    // the loop below would never finish.
    close(fds[1]);
    std::string seen;
    char c;
    while (read(fds[0], &c, 1) == 1)
        seen += c;
    close(fds[0]);
    int status = 0;
    // Collects the ended child, which would otherwise remain as a zombie.
    waitpid(pid, &status, 0);
    EXPECT_EQ(seen, "O") << "expected only the owned singleton's destructor at exit, got \"" << seen << "\"";
}

TEST(Assert, SwitchOffEvaluatesNothing)
{
    int evaluated = 0;
    auto sideEffect = [&]
    {
        ++evaluated;
        return false;
    };
    // The lambda returns false, so the assertion would fail if its condition were evaluated. With
    // the switch off, the condition must not run at all and the counter stays 0.
    tarn_assert(sideEffect()).tarn_value(evaluated).Message("never");
    EXPECT_EQ(evaluated, 0);
}
