/*
 * Checks how CArray2D sizes its storage, maps a column and row to an element, and keeps values
 * through Fill, Resize, Crop and copying. Many checks go past the accessors to GetStorage(),
 * because the layout itself is pinned: an element's index is x + y * width, while the count is
 * (width + 1) * (height + 1). The stride is thus one less than the number of columns that clamping
 * allows, so column 10 of one row in a 10 x 10 array is also column 0 of the next row.
 */
#include "tarn/utils/containers/array2d/carray2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarn;

namespace
{

// Numbers each storage element by its index.
void Number(CArray2D<int>& a)
{
    // The bound is the storage size, so the spare element past the count is numbered too. This
    // needs At not to clamp, or in a 10 x 10 array the indexes above 10 would land on element 10.
    for (int i = 0; i < static_cast<int>(a.GetStorage().size()); ++i)
        a.At(i, 0) = i; // row 0 reaches every element through the index alone
}

} // namespace

TEST(Array2D, SizeAndStorage)
{
    struct Case
    {
        int width, height;
        int count;
        size_t storage;
    };
    // The count is (width + 1) * (height + 1) without its sign, and the storage holds one more: -2
    // x 3 gives -1 * 4, so 4 and 5.
    const Case cases[] = {
        {10, 10, 121, 122}, {10, 11, 132, 133}, {0, 0, 1, 2}, {32, 32, 1089, 1090}, {-2, 3, 4, 5}};
    for (const Case& c : cases)
    {
        CArray2D<int> a(c.width, c.height);
        EXPECT_EQ(a.GetCount(), c.count) << c.width << "x" << c.height << ": expected count " << c.count;
        EXPECT_EQ(a.GetStorage().size(), c.storage)
            << c.width << "x" << c.height << ": expected storage " << c.storage;
    }
    // A default-constructed array has no spare element, unlike a 0 x 0 one with count 1 and
    // storage 2.
    CArray2D<int> empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_TRUE(empty.GetStorage().empty());
}

TEST(Array2D, ClampedAndDirectAccessReachTheirElements)
{
    struct Case
    {
        const char* what;
        int x, y;
        int element; // storage index in a 10 x 10 array
    };
    // Set clamps each coordinate to 0 .. 10, both ends included, before indexing: (15, -3) becomes
    // (10, 0), element 10, and (-1, 20) becomes (0, 10), element 100.
    const Case setCases[] = {
        {"inside", 3, 4, 43},
        {"beyond right, above top", 15, -3, 10},
        {"left, below bottom", -1, 20, 100},
        {"far corner", 99, 99, 110},
        {"origin", 0, 0, 0},
    };
    for (const Case& c : setCases)
    {
        CArray2D<int> a(10, 10);
        a.Fill(0);
        a.Set(c.x, c.y, 7);
        EXPECT_EQ(a.GetStorage()[c.element], 7) << c.what << ": expected element " << c.element << " set";
        EXPECT_EQ(a.GetClamped(c.x, c.y), 7) << c.what << ": GetClamped must read the cell Set wrote";
    }

    // The first subscript is the column: a[3][2] is element 3 + 2 * 10 = 23.
    const Case subscriptCases[] = {
        {"column 2 row 0", 2, 0, 2},
        {"column 0 row 1", 0, 1, 10},
        {"column 3 row 2", 3, 2, 23},
        {"last", 10, 10, 110},
    };
    for (const Case& c : subscriptCases)
    {
        CArray2D<int> a(10, 10);
        Number(a);
        EXPECT_EQ(a[c.x][c.y], c.element)
            << c.what << ": expected element " << c.element << ", got " << a[c.x][c.y];
        EXPECT_EQ(a.At(c.x, c.y), c.element) << c.what;
    }

    // The symmetric writes of a collision table.
    CArray2D<int> table(32, 32);
    table.Fill(1);
    table[3][7] = 0;
    table[7][3] = 0;
    EXPECT_EQ(table.At(3, 7), 0);
    EXPECT_EQ(table.At(7, 3), 0);
    EXPECT_EQ(table.At(3, 3), 1);
}

TEST(Array2D, FillLeavesTheSpareElement)
{
    CArray2D<int> a(10, 10);
    a.Fill(5);
    // The count is 121, so Fill ends at element 120; element 121 still has its zero from
    // construction.
    EXPECT_EQ(a.GetStorage()[120], 5);
    EXPECT_EQ(a.GetStorage()[121], 0) << "the element past count is not filled";
}

TEST(Array2D, ResizeKeepsStorageIndex)
{
    CArray2D<int> a(10, 10);
    a.Fill(3);
    a.Set(2, 1, 9);  // element 12
    a.Resize(4, 30); // count 155, storage 156
    EXPECT_EQ(a.GetStorage().size(), 156u);
    struct Case
    {
        int index;
        int expected;
    };
    // Values stay at their storage index, not at their column and row: 120 was the last filled
    // element, 121 the old spare, and 122 and 155 are new zeros.
    const Case cases[] = {{12, 9}, {0, 3}, {120, 3}, {121, 0}, {122, 0}, {155, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(a.GetStorage()[c.index], c.expected)
            << "element " << c.index << ": expected " << c.expected << ", got " << a.GetStorage()[c.index];
    EXPECT_EQ(a.At(0, 3), 9) << "element 12 is now column 0, row 3 of the 4-wide array";

    a.Resize(2, 2); // shrinking drops the surplus
    EXPECT_EQ(a.GetStorage().size(), 10u);
    // With a count of 9, element 9 is now the spare and still holds the 3 of the earlier Fill.
    EXPECT_EQ(a.GetStorage()[9], 3);
}

TEST(Array2D, CropKeepsTheClampedArea)
{
    CArray2D<int> a(10, 10);
    // Shared elements keep the later write: Set(10, 7) puts 1007 in element 80, then Set(0, 8)
    // replaces it with 8. The expected values below are therefore read back from a, not computed
    // as 100 * x + y.
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10; ++x)
            a.Set(x, y, 100 * x + y);

    struct Case
    {
        int x, y, w, h;
    };
    const Case cases[] = {{1, 1, 5, 5}, {0, 0, 3, 2}, {8, 7, 5, 6}, {-2, -1, 4, 4}};
    for (const Case& c : cases)
    {
        CArray2D<int> b(a);
        b.Crop(c.x, c.y, c.w, c.h);
        EXPECT_EQ(b.GetWidth(), c.w);
        EXPECT_EQ(b.GetHeight(), c.h);
        EXPECT_EQ(b.GetCount(), (c.w + 1) * (c.h + 1));
        // Crop leaves storage equal to the count, without the spare element that the constructor
        // and Resize add.
        EXPECT_EQ(b.GetStorage().size(), static_cast<size_t>((c.w + 1) * (c.h + 1)));
        // Stopping before column w avoids the elements shared with column 0 of the next row.
        for (int row = 0; row < c.h; ++row)
            for (int col = 0; col < c.w; ++col)
            {
                int ox = std::min(std::max(c.x + col, 0), 10), oy = std::min(std::max(c.y + row, 0), 10);
                int expected = a.GetClamped(ox, oy);
                EXPECT_EQ(b[col][row], expected)
                    << "crop (" << c.x << "," << c.y << "," << c.w << "," << c.h << ") cell (" << col << ","
                    << row << "): expected " << expected << ", got " << b[col][row];
            }
        b.Fill(-1);
        for (size_t i = 0; i < b.GetStorage().size(); ++i)
            EXPECT_EQ(b.GetStorage()[i], -1) << "Fill after Crop covers the whole new storage, element " << i;
    }
}

TEST(Array2D, CopyHasItsOwnProxy)
{
    CArray2D<int> a(3, 3);
    a.Fill(1);
    CArray2D<int> b(a);
    b[1][1] = 2;
    EXPECT_EQ(a.At(1, 1), 1) << "writing through the copy's proxy must not reach the original";
    CArray2D<int> c;
    c = a;
    c[2][2] = 3;
    EXPECT_EQ(a.At(2, 2), 1);
    EXPECT_EQ(c.At(2, 2), 3);
}

TEST(Array2D, HoldsClassElements)
{
    CArray2D<std::string> a(2, 2);
    a[0][1] = "x";
    a.Fill("y");
    a[1][0] = "z";
    EXPECT_EQ(a.At(0, 1), "y");
    EXPECT_EQ(a.At(1, 0), "z");
}
