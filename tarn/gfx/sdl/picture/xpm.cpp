#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tarn
{

namespace
{

// Whether SDL_image's XPM reader finds a colour in the line after its key: pairs of a kind and a
// value, symbolic ones ('s') skipped, a value "#..." or a name of its six, matched as it matches them
// (case aside, the name must end the line or the value, as the next character of both is compared).
bool XpmLineHasColour(const std::string& line, std::size_t from)
{
    const char* const names[] = {"none", "black", "white", "red", "green", "blue"};
    auto space = [&](std::size_t at) { return at < line.size() && IsBlank(std::uint8_t(line[at])); };
    std::size_t p = from;
    for (;;)
    {
        while (space(p))
            ++p;
        if (p >= line.size())
            return false;
        const char kind = line[p];
        while (p < line.size() && !IsBlank(std::uint8_t(line[p])))
            ++p;
        while (space(p))
            ++p;
        const std::size_t value = p;
        while (p < line.size() && !IsBlank(std::uint8_t(line[p])))
            ++p;
        if (kind == 's')
            continue;
        if (value < line.size() && line[value] == '#')
            return true;
        for (const char* name : names)
        {
            std::size_t i = 0;
            while (name[i] && value + i < line.size() && i < p - value &&
                   std::toupper(std::uint8_t(name[i])) == std::toupper(std::uint8_t(line[value + i])))
                ++i;
            const char next = value + i < line.size() ? line[value + i] : '\0';
            if (name[i] == next)
                return true;
        }
    }
}

// XPM: SDL_image's reader takes each string from the byte after a '"' to the next '"', wherever they
// stand (comments and commas are not looked at): the values line, a line for each colour, then each
// row as the width times the characters a pixel, and the 3 bytes after it, read in one piece.

// The next string from `at` whose end is a '"'; false at the end of the file (the reader then fails).
bool NextXpmString(const std::string& bytes, std::size_t& at, std::string& text)
{
    const std::size_t open = bytes.find('"', at);
    const std::size_t close = open == std::string::npos ? open : bytes.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    text = bytes.substr(open + 1, close - open - 1);
    at = close + 1;
    return true;
}

// The values line: width, height, colour count and characters a pixel.
struct XpmValues
{
    long long w = 0, h = 0, colours = 0, cpp = 0;
    bool read = false; // false: the reader fails on them
};

// sscanf's "%d %d %d %d": each number is held to an int, so a larger one wraps.
std::string XpmValuesRefusal(const std::string& values, XpmValues& xpm)
{
    long long v[4] = {0, 0, 0, 0};
    const char* p = values.c_str();
    for (long long& value : v)
    {
        char* end = nullptr;
        value = std::strtoll(p, &end, 10);
        if (end == p)
            return "";
        p = end;
    }
    const char* names[] = {"width", "height", "colour count", "characters a pixel"};
    for (int i = 0; i < 4; ++i)
    {
        if (v[i] > INT_MAX || v[i] < INT_MIN)
            return "XPM " + std::string(names[i]) + " of " + std::to_string(v[i]) +
                   ", past what SDL_image's reader holds in an int";
        if (v[i] <= 0)
            return "";
    }
    xpm = {v[0], v[1], v[2], v[3], true};
    return "";
}

// The colour lines: the reader parses each from its characters a pixel plus one on. keys marks the
// first character of each; read is cleared where the reader fails.
std::string XpmColoursRefusal(const std::string& bytes, std::size_t& at, XpmValues& xpm,
                              std::vector<bool>& keys)
{
    for (long long i = 0; i < xpm.colours; ++i)
    {
        std::string line;
        if (!NextXpmString(bytes, at, line))
            break;
        if (static_cast<long long>(line.size()) <= xpm.cpp)
            return "XPM colour line " + std::to_string(i + 1) + " of " + std::to_string(line.size()) +
                   " characters, not more than the " + std::to_string(xpm.cpp) +
                   " characters a pixel: SDL_image's reader reads past its end";
        // The reader fails on a line without a colour, before any row.
        if (!XpmLineHasColour(line, std::size_t(xpm.cpp) + 1))
            break;
        keys[std::uint8_t(line[0])] = true;
        if (i + 1 == xpm.colours)
            return "";
    }
    xpm.read = false;
    return "";
}

// A character of a row that is no colour's, as it stands, or its code where it would not show in a log
// line; "" when every character of the row's width is a colour's.
std::string XpmUnknownCharacter(const std::string& bytes, std::size_t row, long long w,
                                const std::vector<bool>& keys)
{
    for (std::uint64_t x = 0; x < std::uint64_t(w); ++x)
        if (!keys[Byte(bytes, row + x)])
        {
            const std::uint32_t c = Byte(bytes, row + x);
            return c > ' ' && c < 127 ? "'" + std::string(1, char(c)) + "'"
                                      : "character " + std::to_string(c);
        }
    return "";
}

// The rows: a row missing or cut makes the reader take the pixels through null. With one character a
// pixel and a palette, a character that is no colour does the same.
std::string XpmRowsRefusal(const std::string& bytes, std::size_t at, const XpmValues& xpm,
                           const std::vector<bool>& keys)
{
    const std::uint64_t rowBytes = std::uint64_t(xpm.w) * std::uint64_t(xpm.cpp) + 3;
    for (long long y = 0; y < xpm.h; ++y)
    {
        const std::size_t open = bytes.find('"', at);
        if (open == std::string::npos)
            return "XPM declaring " + std::to_string(xpm.h) + " rows holds " + std::to_string(y) +
                   ": SDL_image's reader takes the missing rows through null";
        if (!Has(bytes, open + 1, rowBytes))
            return "XPM row " + std::to_string(y + 1) + " is cut by the end of the file (" +
                   std::to_string(rowBytes - 3) +
                   " characters and 3 more read): SDL_image's reader "
                   "takes it through null";
        const std::string shown =
            xpm.cpp == 1 && xpm.colours <= 256 ? XpmUnknownCharacter(bytes, open + 1, xpm.w, keys) : "";
        if (!shown.empty())
            return "XPM row " + std::to_string(y + 1) + " holds " + shown +
                   ", no colour's character: SDL_image's reader looks it up through null";
        at = open + 1 + rowBytes;
    }
    return "";
}

std::string XpmRefusal(const std::string& bytes)
{
    std::size_t at = 0;
    std::string values;
    if (!NextXpmString(bytes, at, values))
        return "";
    XpmValues xpm;
    std::string why = XpmValuesRefusal(values, xpm);
    if (!why.empty() || !xpm.read)
        return why;
    why = SizeRefusal("XPM", xpm.w, xpm.h, xpm.colours <= 256 ? 1 : 4, HeldBytes(bytes));
    if (!why.empty())
        return why;
    std::vector<bool> keys(256, false);
    why = XpmColoursRefusal(bytes, at, xpm, keys);
    if (!why.empty() || !xpm.read)
        return why;
    return XpmRowsRefusal(bytes, at, xpm, keys);
}

} // namespace

const PictureReader kXpmReader = {"XPM", [](const std::string& b) { return HasText(b, 0, "/* XPM */"); },
                                  nullptr, XpmRefusal};

} // namespace tarn
