/*
 * Checks how the texture manager shares SDL surfaces by name: AddNew registers a surface with a
 * count of 1, GetPointer and AddReference raise the count, and Release lowers it by pointer.
 * Surfaces are wrapped in Held, so a test can still read a surface's refcount after the manager
 * has given it up. The manager is a singleton that outlives each test, so entries not marked as
 * kept are released down to zero before their test ends.
 */
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::test;

namespace
{

const char* const addReferenceError =
    "CTextureManager::AddReference() - trying add a reference to a pointer no longer in the memory: ";

// Counts surfaces freed by SDL through their refcount: a surface's refcount is 1 while it lives, so a
// held extra reference shows whether SDL_FreeSurface ran.
struct Held
{
    SDL_Surface* surface;
    // The refcount goes from 1 to 2: one share for the code under test, one for this object. The
    // destructor gives back only the second.
    explicit Held(SDL_Surface* s) : surface(s) { ++surface->refcount; }
    ~Held() { SDL_FreeSurface(surface); }
    bool Freed() const { return surface->refcount == 1; }
};

} // namespace

TEST(TextureManager, SharesCountsAndFreesOnTheLastRelease)
{
    CTextureManager* tm = CTextureManager::GetSingletonPtr();
    Held a(MakeSurface(2, 2, 32));
    CLogRecorder log;
    tm->AddNew("a.png", a.surface, false);
    EXPECT_TRUE(tm->Exists("a.png"));
    EXPECT_FALSE(tm->Exists("A.png"));
    EXPECT_EQ(a.surface, tm->GetPointer("a.png"));
    // AddNew counted 1 and GetPointer added 1. AddReference below makes it 3, so only the third
    // Release drops the entry.
    EXPECT_EQ(2, tm->GetReferenceCount("a.png"));
    EXPECT_TRUE(tm->AddReference(a.surface));
    EXPECT_EQ(3, tm->GetReferenceCount("a.png"));
    tm->Release(a.surface);
    tm->Release(a.surface);
    EXPECT_FALSE(a.Freed());
    EXPECT_TRUE(tm->Exists("a.png"));
    tm->Release(a.surface);
    EXPECT_TRUE(a.Freed());
    EXPECT_FALSE(tm->Exists("a.png"));
    EXPECT_EQ("", log.Text());
}

TEST(TextureManager, KeptEntriesStayAtCountZero)
{
    CTextureManager* tm = CTextureManager::GetSingletonPtr();
    Held a(MakeSurface(2, 2, 32));
    tm->AddNew("kept", a.surface, true);
    tm->Release(a.surface);
    EXPECT_FALSE(a.Freed());
    EXPECT_TRUE(tm->Exists("kept"));
    CLogRecorder log;
    // The entry still exists, but at count zero it can't be revived through AddReference, and the
    // error names it.
    EXPECT_FALSE(tm->AddReference(a.surface));
    EXPECT_EQ(std::string(addReferenceError) + "kept|", log.Text());
    EXPECT_EQ(3, log.levels[0]);
    SDL_FreeSurface(a.surface); // the share the manager keeps
}

TEST(TextureManager, FailuresLogTheirLinesAndLeaveTheMapAlone)
{
    CTextureManager* tm = CTextureManager::GetSingletonPtr();
    Held first(MakeSurface(2, 2, 32)), second(MakeSurface(2, 2, 32)), loose(MakeSurface(2, 2, 32));
    tm->AddNew("x", first.surface, false);
    struct Case
    {
        std::function<void()> call;
        std::string line;
        int level;
    };
    // Level -1 marks a call that must log nothing. The AddReference line for the loose surface
    // ends without a name, because no entry holds that pointer.
    const Case cases[] = {
        {[&] { tm->AddNew("x", second.surface, false); },
         "CTextureManager::AddNew() - trying to add a new texture, but we already have one of the same name: "
         "x",
         3},
        {[&] { EXPECT_EQ(nullptr, tm->GetPointer("y")); },
         "CTextureManager::GetPointer() - trying to get pointer to a file that doesn't exist: y", 2},
        {[&] { EXPECT_FALSE(tm->AddReference(loose.surface)); }, addReferenceError, 3},
        {[&] { EXPECT_FALSE(tm->AddReference(nullptr)); }, "", -1},
        {[&] { tm->Release(nullptr); }, "", -1},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        c.call();
        if (c.level < 0)
        {
            EXPECT_EQ("", log.Text());
            continue;
        }
        // Stops here on a wrong count, since the checks below index the first line.
        ASSERT_EQ(1u, log.lines.size()) << c.line;
        EXPECT_EQ(c.line, log.lines[0]);
        EXPECT_EQ(c.level, log.levels[0]) << c.line;
    }
    EXPECT_EQ(first.surface, tm->GetPointer("x"));
    EXPECT_FALSE(second.Freed());
    // A surface no entry holds is freed at once.
    tm->Release(loose.surface);
    EXPECT_TRUE(loose.Freed());
    SDL_FreeSurface(second.surface); // neither registered nor freed by the manager
    // Two releases are needed: one for AddNew, one for the GetPointer check above. The failed
    // AddNew of the same name added nothing.
    tm->Release(first.surface);
    tm->Release(first.surface);
    EXPECT_TRUE(first.Freed());
}
