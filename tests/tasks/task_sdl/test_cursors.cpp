// The built-in cursor pictures, their packing, and the event task's cursor calls.
#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/task_sdl/ctaskeventSDL.h"
#include "tarn/tasks/task_sdl/cursorpictures.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

using namespace tarn;

namespace
{

// A plane stores four bytes per row, and the leftmost pixel of each byte is its highest bit. Pixel
// x 9 of row 0 is therefore byte 1, bit 0x40.
bool Bit(const unsigned char* plane, int x, int y)
{
    return (plane[y * 4 + x / 8] & (0x80 >> (x % 8))) != 0;
}

// The smallest rectangle holding every pixel of the mask.
struct Box
{
    // The edges start inside out, so the first pixel found sets all four. An empty mask keeps them
    // and gives a width and height of -32, which matches no expected size.
    int left = 32, top = 32, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Black and white pixels both count, since both are set in the mask; the data plane alone would
// miss a white outline.
Box MaskBox(const CCursorBits& bits)
{
    Box box;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (Bit(bits.mask, x, y))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Tasks in these cases are locals of the test body, so they are destroyed before TearDown shuts
// video down.
class VideoUp : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

} // namespace

// Each picture is checked twice: as text, for its header, colours and row lengths, and after
// packing, for the box its mask fills and its hot spot.
TEST(CursorPictures, TheNineKindsHaveTheirTextFormSizesAndHotSpots)
{
    struct Case
    {
        int kind;
        int width, height;
        int hotX, hotY;
    } cases[] = {
        {1, 11, 19, 0, 0}, {2, 23, 23, 16, 16}, {3, 7, 16, 3, 7},  {4, 17, 21, 5, 0}, {5, 13, 22, 0, 0},
        {6, 21, 9, 10, 4}, {7, 9, 21, 6, 9},    {8, 15, 15, 6, 7}, {9, 15, 15, 6, 7},
    };
    for (const Case& c : cases)
    {
        const char* const* picture = GetCursorPicture(c.kind);
        ASSERT_NE(nullptr, picture) << "kind " << c.kind;
        // In this text form the header gives width, height, number of colours and characters per
        // pixel.
        EXPECT_STREQ("    32    32        3            1", picture[0]) << "kind " << c.kind;
        EXPECT_STREQ("X c #000000", picture[1]) << "kind " << c.kind;
        EXPECT_STREQ(". c #ffffff", picture[2]) << "kind " << c.kind;
        EXPECT_STREQ("  c None", picture[3]) << "kind " << c.kind;
        // The 32 pixel rows are entries 4 to 35, after the header and three colours; entry 36
        // holds the hot spot. The message counts lines from 1.
        for (int row = 4; row < 36; ++row)
            EXPECT_EQ(32u, std::strlen(picture[row])) << "kind " << c.kind << ", line " << row + 1;
        CCursorBits bits;
        ASSERT_TRUE(PackCursorPicture(picture, bits)) << "kind " << c.kind;
        const Box box = MaskBox(bits);
        EXPECT_EQ(c.width, box.Width()) << "kind " << c.kind;
        EXPECT_EQ(c.height, box.Height()) << "kind " << c.kind;
        EXPECT_EQ(c.hotX, bits.hotX) << "kind " << c.kind;
        EXPECT_EQ(c.hotY, bits.hotY) << "kind " << c.kind;
    }
    // Only the cross lies away from the corner: it is centred on its hot spot.
    CCursorBits cross;
    PackCursorPicture(GetCursorPicture(2), cross);
    // The cross is 23 pixels wide and high, so starting at 5 it ends at 27, and its middle is 16,
    // the hot spot.
    EXPECT_EQ(5, MaskBox(cross).left);
    EXPECT_EQ(5, MaskBox(cross).top);
    for (int kind : {0, -1, 10})
        EXPECT_EQ(nullptr, GetCursorPicture(kind)) << "kind " << kind;
}

TEST(CursorPictures, PackingSetsBlackInBothPlanesAndWhiteInTheMaskOnly)
{
    // The picture keeps pointers into these strings, so they must stay alive and unchanged until
    // the last packing.
    std::string rows[32];
    for (std::string& row : rows)
        row = std::string(32, ' ');
    // The pixels sit at byte edges: column 0 is bit 0x80 of byte 0, column 9 is bit 0x40 of byte
    // 1, and column 31 of row 1 is bit 0x01 of byte 1 * 4 + 3 = 7.
    rows[0][0] = 'X';
    rows[0][9] = '.';
    rows[1][31] = 'X';
    rows[31][8] = 'o';
    const char* picture[kCursorPictureLines];
    picture[0] = "    32    32        3            1";
    picture[1] = picture[2] = picture[3] = "";
    for (int y = 0; y < 32; ++y)
        picture[4 + y] = rows[y].c_str();
    picture[36] = "12,30";

    CCursorBits bits;
    ASSERT_TRUE(PackCursorPicture(picture, bits));
    EXPECT_EQ(0x80, bits.data[0]);
    EXPECT_EQ(0x80, bits.mask[0]);
    EXPECT_EQ(0x00, bits.data[1]);
    EXPECT_EQ(0x40, bits.mask[1]);
    EXPECT_EQ(0x01, bits.data[7]);
    EXPECT_EQ(0x01, bits.mask[7]);
    EXPECT_EQ(0x00, bits.mask[31 * 4 + 1]) << "other characters are transparent";
    EXPECT_EQ(12, bits.hotX);
    EXPECT_EQ(30, bits.hotY);
    // Bytes 0, 1 and 7 are the only ones that may hold mask bits; the count catches a stray pixel
    // elsewhere.
    int set = 0;
    for (int i = 0; i < kCursorPlaneBytes; ++i)
        set += bits.mask[i] != 0;
    EXPECT_EQ(3, set);

    // Only the separator differs from the picture packed above, so the refusal comes from the hot
    // spot line.
    picture[36] = "12;30";
    EXPECT_FALSE(PackCursorPicture(picture, bits));
}

TEST_F(VideoUp, ACursorIsBuiltOnlyWhenTheKindChanges)
{
    CTaskEventSDL task;
    task.SetCursor(1);
    // Cursors are compared by address here: an unchanged pointer means that nothing was built.
    SDL_Cursor* arrow = SDL_GetCursor();
    ASSERT_NE(nullptr, arrow);
    EXPECT_EQ(0, arrow->hot_x);
    EXPECT_EQ(0, arrow->hot_y);

    task.SetCursor(1);
    EXPECT_EQ(arrow, SDL_GetCursor()) << "the same kind again builds nothing";
    // Kind 0 shows nothing new but counts as a change of kind, which is why the later request for
    // kind 1 builds a second arrow.
    task.SetCursor(0);
    EXPECT_EQ(arrow, SDL_GetCursor()) << "kind 0 leaves the arrow on screen";
    task.SetCursor(-1);
    task.SetCursor(10);
    EXPECT_EQ(arrow, SDL_GetCursor()) << "kinds outside 0 to 9";
    task.SetCursor(1);
    SDL_Cursor* again = SDL_GetCursor();
    EXPECT_NE(arrow, again) << "after kind 0 the arrow is built again";

    task.SetCursor(4);
    SDL_Cursor* hand = SDL_GetCursor();
    EXPECT_NE(again, hand);
    EXPECT_EQ(5, hand->hot_x);
    EXPECT_EQ(0, hand->hot_y);
}

// The requests go through the dispatcher, not the task, so they have an effect only while the task
// is connected to it.
TEST_F(VideoUp, CursorRequestsReachTheTaskBetweenStartAndStop)
{
    CTaskEventSDL task;
    CInputDispatcher* dispatcher = CInputDispatcher::GetSingletonPtr();
    SDL_Cursor* standard = SDL_GetCursor();
    task.Start();
    dispatcher->SetCursor(2);
    SDL_Cursor* cross = SDL_GetCursor();
    EXPECT_NE(standard, cross);
    EXPECT_EQ(16, cross->hot_x);
    dispatcher->HideCursor();
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    dispatcher->ShowCursor();
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    dispatcher->GrabInput(true);
    dispatcher->GrabInput(false);

    task.Stop();
    // After the stop neither request arrives: the cross stays current and the cursor stays
    // visible.
    dispatcher->SetCursor(4);
    dispatcher->HideCursor();
    EXPECT_EQ(cross, SDL_GetCursor());
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
}

// A kind recorded without video would make the later request for kind 4 look like a repeat, and
// the hand would never be built.
TEST(CursorsWithoutVideo, CallsDoNothingAndSetCursorRecordsNoKind)
{
    CTaskEventSDL task;
    task.Start();
    task.SetCursor(4);
    task.HideCursor();
    // SDL keeps its cursor state without video, too.
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    task.GrabInput(true);
    task.Update();
    EXPECT_EQ(nullptr, SDL_GetCursor());

    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Cursor* standard = SDL_GetCursor();
    task.SetCursor(4);
    SDL_Cursor* hand = SDL_GetCursor();
    ASSERT_NE(standard, hand) << "the same kind is built once video is up";
    EXPECT_EQ(5, hand->hot_x);
    task.Stop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
