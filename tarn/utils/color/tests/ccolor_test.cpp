// Self-test of CColor: channels from a packed value and back.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/color/ccolor.h"

#include <cstdint>

namespace
{

typedef tarn::CColor<unsigned char> Color;

int CColorTest()
{
    const Color c1(0xFFAA9911u);
    // The lowest byte is red and the highest alpha, so 0xFFAA9911 unpacks to red 0x11, green 0x99,
    // blue 0xAA and alpha 0xFF.
    tarn_test_assert(c1 == Color(0x11, 0x99, 0xAA, 0xFF));

    // Alpha 128 sets bit 31 of the packed word, the case where a signed shift by 24 would
    // overflow.
    Color c2(255, 0, 255, 128);
    Color c3(c2.Get32());
    tarn_test_equal(std::uint32_t(0x80FF00FFu), c2.Get32());
    tarn_test_assert(c3 == c2);

    c2 = Color(1, 2, 3, 4);
    c3 = Color(c2.Get32());
    tarn_test_equal(std::uint32_t(0x04030201u), c2.Get32());
    tarn_test_assert(c3 == c2);

    c2 = Color(0x11223344u);
    c3 = Color(c2.Get32());
    tarn_test_equal(std::uint32_t(0x11223344u), c3.Get32());
    tarn_test_assert(c3 == Color(0x44, 0x33, 0x22, 0x11));
    return 0;
}

tarn::CTester s_registerCColorTest(&CColorTest, "CColorTest", __FILE__);

} // namespace
