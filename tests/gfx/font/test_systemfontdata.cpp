#include "tarn/gfx/font/csystemfontdata.h"
#include "tarn/utils/string/stringutils.h"
#include "tests/gfx/font/pbmfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const int Width = 1789;
const int Height = 15;

// Rows of 0 (transparent) and 1 (glyph), y * Width + x.
using Picture = tarn::test::Bitmap;

// Paints the picture the way the built-in font loader does: the first run counts transparent pixels,
// every later run r gives r + 1 pixels of the other colour, and past the last run the colour switches at
// every pixel.
Picture Decode(const std::string& text)
{
    const std::vector<int> runs = tarn::PrintableToNumbers(text);
    Picture picture;
    int colour = 0;
    int remaining = runs[0];
    size_t j = 0;
    for (int i = 0; i < Width * Height; ++i)
    {
        if (--remaining < 0)
        {
            ++j;
            colour ^= 1;
            if (j < runs.size())
                remaining = runs[j];
        }
        picture.push_back(colour);
    }
    return picture;
}

TEST(SystemFontData, TextIsPrintable)
{
    const std::string& text = tarn::GetSystemFontData();
    ASSERT_FALSE(text.empty());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const int code = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(code >= 32 && code <= 126)
            << "character " << i << ": expected a code in 32-126, got " << code;
    }
}

TEST(SystemFontData, DecodesToTheRenderedPicture)
{
    int width = 0, height = 0;
    Picture expected;
    ASSERT_TRUE(tarn::test::ReadPbm(TARN_SYSTEM_FONT_PBM, width, height, expected))
        << "cannot read " << TARN_SYSTEM_FONT_PBM;
    ASSERT_EQ(width, Width);
    ASSERT_EQ(height, Height);

    const Picture decoded = Decode(tarn::GetSystemFontData());
    for (int i = 0; i < Width * Height; ++i)
        ASSERT_EQ(decoded[i], expected[i])
            << "first differing pixel at x " << i % Width << ", y " << i / Width << ": expected "
            << expected[i] << ", got " << decoded[i];
}

TEST(SystemFontData, GlyphsStayInTheirCells)
{
    // Character c stands at x = 6 + 8 * (c - 33) for c = 33 to 254: the margins stay empty, and the first,
    // "A" and the last character have ink in their cells.
    const Picture decoded = Decode(tarn::GetSystemFontData());
    auto inkInColumns = [&decoded](int from, int to)
    {
        int ink = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = from; x < to; ++x)
                ink += decoded[y * Width + x];
        return ink;
    };
    const int lastEnd = 6 + 8 * (254 - 33 + 1);
    EXPECT_EQ(inkInColumns(0, 6), 0);
    EXPECT_EQ(inkInColumns(lastEnd, Width), 0);
    for (int c : {33, 65, 254})
        EXPECT_GT(inkInColumns(6 + 8 * (c - 33), 6 + 8 * (c - 32)), 0) << "character " << c << " is empty";
}

} // namespace
