#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"

#include <cstddef>
#include <cstdint>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsXv(const std::string& b)
{
    return HasText(b, 0, "P7 332");
}

// strtol's number in base 10 from [at, end): blanks, a sign, digits, held to a long; none leaves `at` as
// it was and gives 0. Kept as an int, as the XV reader keeps it (the low 32 bits).
std::int64_t StrtolAsInt(const std::string& b, std::uint64_t& at, std::uint64_t end)
{
    std::uint64_t p = at;
    while (p < end && IsBlank(Byte(b, p)))
        ++p;
    const bool negative = p < end && Byte(b, p) == '-';
    if (p < end && (Byte(b, p) == '-' || Byte(b, p) == '+'))
        ++p;
    if (p == end || !IsDigit(Byte(b, p)))
        return 0;
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t value = 0;
    for (; p < end && IsDigit(Byte(b, p)); ++p)
    {
        const std::uint64_t digit = Byte(b, p) - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    at = p;
    return static_cast<std::int32_t>(negative ? 0 - value : value);
}

// The XV thumbnail header is lines ending in '\n': "P7 332", any lines up to the first that starts with
// "#END_OF_COMMENTS", then one of width, height and the largest value.
std::string XvFits(const std::string& b)
{
    std::size_t line = b.find('\n');
    while (line != std::string::npos)
    {
        const std::size_t start = line + 1;
        line = b.find('\n', start);
        if (line != std::string::npos && HasText(b, start, "#END_OF_COMMENTS"))
        {
            const std::size_t end = b.find('\n', line + 1);
            if (end == std::string::npos)
                return "";
            std::uint64_t at = line + 1;
            const std::int64_t w = StrtolAsInt(b, at, end);
            return SizeRefusal("XV", w, StrtolAsInt(b, at, end), 4, HeldBytes(b));
        }
    }
    return "";
}

} // namespace

const PictureReader kXvReader = {"XV", IsXv, XvFits, nullptr, nullptr, nullptr};

} // namespace tarn
