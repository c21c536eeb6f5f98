/*
 * Checks the font that CSystemFontLoader builds from data inside the program: fixed cells for
 * characters 33 to 254, the metrics, and a picture compared pixel by pixel with a reference
 * bitmap. The loader fills the font in its constructor and takes no notice of the file name. A
 * second fixture repeats the load in both states without a screen surface, where the metrics must
 * hold although nothing can be drawn.
 */
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tests/gfx/font/pbmfile.h"
#include "tests/gfx/gfxsupport.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tarn::CFont;
using tarn::CRect;
using tarn::CSystemFontLoader;
using tarn::test::Color;

class SystemFont : public tarn::test::GfxTest
{
};

TEST_F(SystemFont, RectsAndMetrics)
{
    CFont font;
    font.SetFileName("kept");
    CSystemFontLoader loader(&font, "ignored.ogf");
    EXPECT_EQ("system", loader.GetName());
    // An int counter, because an unsigned char would wrap to 0 and never reach 256.
    for (int c = 0; c < 256; ++c)
    {
        const CRect r = font.GetCharRect(static_cast<unsigned char>(c));
        // Cells are 8 wide after a margin of 6: A is 65, so x = 6 + 8 * 32 = 262. Characters
        // outside 33 to 254, the space among them, have an empty rect.
        const CRect expected = c >= 33 && c <= 254 ? CRect(6 + 8 * (c - 33), 0, 8, 15) : CRect();
        ASSERT_TRUE(r == expected) << "character " << c << ": expected x " << expected.x << " w "
                                   << expected.w << " h " << expected.h << ", got x " << r.x << " w " << r.w
                                   << " h " << r.h;
    }
    EXPECT_EQ(15, font.GetLineHeight());
    EXPECT_EQ(8, font.GetSpaceWidth());
    EXPECT_EQ(0, font.GetSpacing());
    EXPECT_EQ("kept", font.GetFileName());
    EXPECT_EQ(nullptr, font.GetAlignment());
    // Without a target there is nothing to draw on, but the advance is still returned.
    EXPECT_EQ(8, font.DrawChar(nullptr, 'A', 0, 0));
    // The space has no cell, so its 8 pixels come from the space width.
    EXPECT_EQ(8 * 3, font.GetTextWidth("A b"));
    // Passes simply by not crashing.
    CSystemFontLoader(nullptr, "");
}

TEST_F(SystemFont, PicturePaintedFromTheRuns)
{
    int width = 0, height = 0;
    tarn::test::Bitmap expected;
    ASSERT_TRUE(tarn::test::ReadPbm(TARN_SYSTEM_FONT_PBM, width, height, expected))
        << "cannot read " << TARN_SYSTEM_FONT_PBM;
    CFont font;
    CSystemFontLoader(&font, "");
    tarn::IPixel* picture = font.GetImage();
    ASSERT_NE(nullptr, picture);
    ASSERT_EQ(width, picture->GetWidth());
    ASSERT_EQ(height, picture->GetHeight());
    // A set bit must be opaque white and a clear one fully transparent black, with no tolerance.
    const Color glyph(255, 255, 255, 255), clear(0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_TRUE(
                tarn::test::ColorNear(expected[y * width + x] ? glyph : clear, picture->GetPixel(x, y), 0))
                << "at " << x << ", " << y;
}

// Without a screen surface the font keeps its metrics, its picture has no surface and text draws nothing.
class SystemFontWithoutScreen : public tarn::test::GfxWithoutScreen
{
};

TEST_P(SystemFontWithoutScreen, KeepsItsMetricsAndWritesNothing)
{
    tarn::test::CLogRecorder log;
    CFont font;
    CSystemFontLoader(&font, "");
    ASSERT_NE(nullptr, font.GetImage());
    // The picture object exists but holds no surface, so callers can use it without a null check.
    EXPECT_TRUE(font.GetImage()->IsEmpty()) << "expected a picture with no surface";
    EXPECT_EQ(15, font.GetLineHeight());
    tarn::IPixel* target = tarn::Gfx::NewBuffer(64, 16);
    // The pen moves by 3 * 8 = 24 even though the target is empty as well, so layout does not
    // depend on drawing.
    EXPECT_EQ(8 * 3, font.Write(target, "A b", 0, 0).x) << "expected the pen moved by three cells";
    EXPECT_TRUE(target->IsEmpty());
    EXPECT_EQ("", log.Text());
    tarn::Gfx::FreeImage(target);
}

// Runs the test once per state. The state's name becomes part of the test name, so it may hold
// only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(States, SystemFontWithoutScreen, ::testing::ValuesIn(tarn::test::kNoScreens),
                         [](const ::testing::TestParamInfo<tarn::test::NoScreen>& info)
                         { return std::string(info.param.name); });

} // namespace
