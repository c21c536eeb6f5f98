/*
 * Pins the byte colour's packed form: red fills bits 0 to 7, green 8 to 15, blue 16 to 23 and
 * alpha 24 to 31. Packing, unpacking, copying and comparing are checked against literal words, so
 * a change that swaps channels the same way in both directions still fails. The float getters are
 * checked as the channel divided by 255.
 */
#include "tarn/utils/color/ccolor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

typedef tarn::CColor<unsigned char> Color;

TEST(ColorByte, PacksRedInTheLowestByte)
{
    struct Case
    {
        Color color;
        std::uint32_t packed;
    };
    // Four different channel values show a swap: 0x10, 0x20, 0x40, 0x80 must pack to 0x80402010,
    // last channel first.
    const Case cases[] = {
        {Color(255, 0, 255, 255), 0xffff00ffu},
        {Color(0x10, 0x20, 0x40, 0x80), 0x80402010u},
        {Color(0, 0, 0, 0), 0u},
        {Color(255, 255, 255, 255), 0xffffffffu},
        // Alpha 128 and up: the top bit must come out right (no signed shift).
        {Color(1, 2, 3, 0xfe), 0xfe030201u},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t got = c.color.Get32();
        EXPECT_EQ(c.packed, got) << std::hex << "Get32: expected 0x" << c.packed << ", got 0x" << got;
        const Color back(c.packed);
        // The casts to int print numbers; an unsigned char would be streamed as a character.
        EXPECT_TRUE(back == c.color) << std::hex << "CColor(0x" << c.packed << ") gives " << int(back.r)
                                     << " " << int(back.g) << " " << int(back.b) << " " << int(back.a);
    }
}

TEST(ColorByte, Set32SplitsTheBytes)
{
    Color c(0, 0, 0, 0);
    c.Set32(0x80402010u);
    EXPECT_EQ(0x10, c.GetR());
    EXPECT_EQ(0x20, c.GetG());
    EXPECT_EQ(0x40, c.GetB());
    EXPECT_EQ(0x80, c.GetA());
    c.SetA(7);
    EXPECT_EQ(0x10, c.GetR());
    EXPECT_EQ(7, c.GetA());
}

TEST(ColorByte, CopyAssignAndCompare)
{
    const Color a(1, 2, 3, 4);
    Color b(a);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(0x04030201u, b.Get32());
    Color c(9, 9, 9, 9);
    c = a;
    EXPECT_TRUE(c == a);
    EXPECT_EQ(0x04030201u, c.Get32());
    EXPECT_FALSE(Color(1, 2, 3, 5) == a);
    EXPECT_FALSE(Color(0, 2, 3, 4) == a);
}

TEST(ColorByte, FloatChannels)
{
    struct Case
    {
        unsigned char value;
        float expected;
    };
    // 51 / 255 is 0.2, a value between the two ends.
    const Case cases[] = {{0, 0.0f}, {255, 1.0f}, {51, 0.2f}};
    for (const Case& c : cases)
    {
        const Color color(c.value, c.value, c.value, c.value);
        EXPECT_FLOAT_EQ(c.expected, color.GetAf()) << "GetAf of " << int(c.value);
        EXPECT_FLOAT_EQ(c.expected, color.GetRf()) << "GetRf of " << int(c.value);
        EXPECT_FLOAT_EQ(c.expected, color.GetGf()) << "GetGf of " << int(c.value);
        EXPECT_FLOAT_EQ(c.expected, color.GetBf()) << "GetBf of " << int(c.value);
    }
    // The ends are compared exactly, without the few units of rounding EXPECT_FLOAT_EQ lets
    // through.
    EXPECT_EQ(0.0f, Color(0, 0, 0, 0).GetAf());
    EXPECT_EQ(1.0f, Color(0, 0, 0, 255).GetAf());
}

TEST(ColorByte, DefaultColorKeyIsOpaqueMagenta)
{
    EXPECT_TRUE(tarn::kDefaultColorKey == Color(255, 0, 255, 255));
    EXPECT_EQ(0xffff00ffu, tarn::kDefaultColorKey.Get32());
}

} // namespace
