#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"

#include <cstdint>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsPnm(const std::string& b)
{
    return Has(b, 0, 3) && Byte(b, 0) == 'P' && Byte(b, 1) >= '1' && Byte(b, 1) <= '6' && IsBlank(Byte(b, 2));
}

// A number as the PNM reader reads one: blanks and '#' comments (to the line's end) are skipped, the
// first other byte counts as a digit whatever it is, digits follow, and the byte after them is used up;
// the sum wraps as a 32-bit int. False at the end of the bytes, where the reader fails.
bool PnmNumber(const std::string& b, std::uint64_t& at, std::int64_t& number)
{
    std::uint32_t c = 0;
    auto next = [&]()
    {
        if (!Has(b, at, 1))
            return false;
        c = Byte(b, at++);
        return true;
    };
    do
    {
        if (!next())
            return false;
        if (c == '#')
            do
                if (!next())
                    return false;
            while (c != '\r' && c != '\n');
    } while (IsBlank(c));
    std::uint32_t sum = 0;
    do
    {
        sum = sum * 10 + (c - '0');
        if (!next())
            return false;
    } while (IsDigit(c));
    number = static_cast<std::int32_t>(sum);
    return true;
}

// The width and the height follow the magic ("P1" to "P6"); bitmaps and grey maps are read to 1 byte a
// pixel, colour ones to 3.
std::string PnmFits(const std::string& b)
{
    std::uint64_t at = 2;
    std::int64_t w = 0;
    std::int64_t h = 0;
    const bool colour = Byte(b, 1) == '3' || Byte(b, 1) == '6';
    return !PnmNumber(b, at, w) || !PnmNumber(b, at, h)
               ? ""
               : SizeRefusal("PNM", w, h, colour ? 3 : 1, HeldBytes(b));
}

// The reader reads a text map (P1 to P3) a byte at a time through SDL's stream: about 11 ns a byte here
// (measured: 2.6 s for 245 MB). The bound keeps the read to about 2.5 s of processor time; the bytes
// after the last number count too.
const std::uint64_t kLargestTextBytes = 225ull * 1000 * 1000;

std::string PnmTextRefusal(const std::string& b)
{
    if (Byte(b, 1) > '3' || b.size() <= kLargestTextBytes)
        return "";
    return "PNM text map of " + std::to_string(b.size()) +
           " bytes, which SDL_image's reader reads a byte at a "
           "time: past the " +
           std::to_string(kLargestTextBytes) + " it reads in about 2.5 s";
}

} // namespace

const PictureReader kPnmReader = {"PNM", IsPnm, PnmFits, PnmTextRefusal, nullptr, nullptr};

} // namespace tarn
