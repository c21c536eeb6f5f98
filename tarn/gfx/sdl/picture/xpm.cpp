#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsXpm(const std::string& b)
{
    return HasText(b, 0, "/* XPM */");
}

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

// SDL_image's table of colours: a power of two of chains, at least 256 and the colour count, each
// holding the keys of the colours that hash to it. A pixel is looked up by comparing its key with each
// key of its chain, newest first, up to the one it matches: at most the chain's length (measured: 1.7 to
// 2.4 ns a key of 5 characters). The reader looks up every pixel but those of one character in a palette.
class CXpmColourTable
{
public:
    CXpmColourTable(long long colours, long long cpp) : myCpp(std::size_t(cpp))
    {
        std::size_t size = 256;
        while (size < std::uint64_t(colours))
            size <<= 1;
        myChains.assign(size, 0);
    }

    // The reader's hash: 33 times the hash so far plus each character, as a signed char.
    std::size_t Chain(const std::string& bytes, std::size_t key) const
    {
        std::uint32_t hash = 0;
        for (std::size_t i = 0; i < myCpp; ++i)
            hash = hash * 33 + std::uint32_t(std::int32_t(std::int8_t(bytes[key + i])));
        return hash & (myChains.size() - 1);
    }

    void Add(const std::string& bytes, std::size_t key)
    {
        const std::uint64_t length = ++myChains[Chain(bytes, key)];
        myLongest = std::max(myLongest, length);
    }

    // The keys compared to look up the key at `key`, at most.
    std::uint64_t Compared(const std::string& bytes, std::size_t key) const
    {
        return myChains[Chain(bytes, key)];
    }

    std::uint64_t Longest() const { return myLongest; }

    // The steps of about a nanosecond a key compared takes.
    std::uint64_t KeySteps() const { return 2 + myCpp / 16; }

private:
    std::size_t myCpp;
    std::vector<std::uint64_t> myChains;
    std::uint64_t myLongest = 0;
};

// The bound keeps the look-ups to about 2.5 s of processor time here.
const std::uint64_t kLargestLookUpSteps = 2500ull * 1000 * 1000;

// Why looking up the rows' pixels would take the reader past the bound, or "": counted only where the
// longest chain for every pixel could reach it. rows: where each row's characters start.
std::string XpmLookUpsRefusal(const std::string& bytes, const XpmValues& xpm, const CXpmColourTable& table,
                              const std::vector<std::size_t>& rows)
{
    const std::uint64_t steps = table.KeySteps();
    if (std::uint64_t(xpm.w) * std::uint64_t(xpm.h) * table.Longest() * steps <= kLargestLookUpSteps)
        return "";
    std::uint64_t work = 0;
    for (std::size_t y = 0; y < rows.size(); ++y)
    {
        for (std::uint64_t x = 0; x < std::uint64_t(xpm.w); ++x)
            work += table.Compared(bytes, rows[y] + std::size_t(x * std::uint64_t(xpm.cpp))) * steps;
        if (work > kLargestLookUpSteps)
            return "XPM whose pixels SDL_image's reader would take more than " +
                   std::to_string(kLargestLookUpSteps) +
                   " steps of about a nanosecond to look up (its colours' keys share the chains of its "
                   "table, up to " +
                   std::to_string(table.Longest()) + " in one), by row " + std::to_string(y + 1);
    }
    return "";
}

// The colour lines: the reader parses each from its characters a pixel plus one on. keys marks the
// first character of each, and the table (where given) takes each key; read is cleared where the
// reader fails.
std::string XpmColoursRefusal(const std::string& bytes, std::size_t& at, XpmValues& xpm,
                              std::vector<bool>& keys, CXpmColourTable* table)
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
        if (table)
            table->Add(bytes, bytes.rfind('"', at - 2) + 1);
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
                           const std::vector<bool>& keys, std::vector<std::size_t>& rows)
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
        rows.push_back(open + 1);
        at = open + 1 + rowBytes;
    }
    return "";
}

// What the reader takes for its colours beside its surface before it reads the first: their keys (the
// colour count times the characters a pixel, an int product that may wrap), its table of chains (a
// power of two of pointers, at least 256 and the colour count), an entry of 24 bytes a colour and the
// table's own 32. Each comes of the values alone, whatever lines the file holds.
std::int64_t XpmColourTableBytes(const XpmValues& xpm)
{
    std::int64_t chains = 256;
    while (chains < xpm.colours)
        chains <<= 1;
    return xpm.colours * xpm.cpp + chains * 8 + xpm.colours * 24 + 32;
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
    why = SizeRefusal("XPM", xpm.w, xpm.h, xpm.colours <= 256 ? 1 : 4,
                      HeldBytes(bytes) + XpmColourTableBytes(xpm));
    if (!why.empty())
        return why;
    std::vector<bool> keys(256, false);
    // Each colour takes a line of the file: a count past its bytes makes the reader fail before any row.
    std::unique_ptr<CXpmColourTable> table;
    if ((xpm.cpp > 1 || xpm.colours > 256) && std::uint64_t(xpm.colours) <= bytes.size())
        table.reset(new CXpmColourTable(xpm.colours, xpm.cpp));
    why = XpmColoursRefusal(bytes, at, xpm, keys, table.get());
    if (!why.empty() || !xpm.read)
        return why;
    std::vector<std::size_t> rows;
    why = XpmRowsRefusal(bytes, at, xpm, keys, rows);
    return why.empty() && table ? XpmLookUpsRefusal(bytes, xpm, *table, rows) : why;
}

} // namespace

const PictureReader kXpmReader = {"XPM", IsXpm, nullptr, XpmRefusal, nullptr, nullptr};

} // namespace tarn
