#include "tarn/utils/string/stringutils.h"

#include <cctype>

namespace tarn
{

namespace
{

typedef std::string::size_type Pos;
const Pos kNpos = std::string::npos;

// The search a split cuts at: plain or outside quotes.
typedef Pos (*FindFn)(const std::string& needle, const std::string& text, Pos start);

Pos FindPlain(const std::string& needle, const std::string& text, Pos start)
{
    return text.find(needle, start);
}

Pos FindFirstOfPlain(const std::string& characters, const std::string& text, Pos start)
{
    return text.find_first_of(characters, start);
}

// Cuts text at the delimiter found by find, at most maxCuts times (negative: no limit). Working from an
// offset is the same as removing the consumed front of the text, since both searches only look at the
// text from their start position.
std::vector<std::string> SplitWith(FindFn find, const std::string& delimiter, const std::string& text,
                                   int maxCuts)
{
    std::vector<std::string> pieces;
    if (!delimiter.empty())
    {
        Pos offset = 0;
        int cuts = 0;
        Pos p = find(delimiter, text, offset);
        while (p != kNpos && (maxCuts < 0 || cuts < maxCuts))
        {
            if (p > offset)
                pieces.push_back(text.substr(offset, p - offset));
            offset = p + delimiter.size();
            ++cuts;
            p = find(delimiter, text, offset);
        }
        if (offset < text.size())
            pieces.push_back(text.substr(offset));
    }
    else if (!text.empty())
    {
        pieces.push_back(text);
    }
    return pieces;
}

// The first double quote in [from, limit), or kNpos. Bounding the search by the current match keeps every
// search linear in the distance walked: a split calls this once per piece.
Pos FindQuoteBefore(const std::string& text, Pos from, Pos limit)
{
    for (Pos i = from; i < limit && i < text.size(); ++i)
        if (text[i] == '"')
            return i;
    return kNpos;
}

// Walks the quote pairs from start until the current match lies outside every section. A match at a
// closing quote counts as after the section, which also makes the walk end for needles that contain a
// quote: each round moves either the match or the pair forward.
Pos FindOutsideQuotesWith(FindFn find, const std::string& needle, const std::string& text, Pos start)
{
    Pos m = find(needle, text, start);
    if (m == kNpos)
        return kNpos;
    Pos q1 = FindQuoteBefore(text, start, m);
    if (q1 == kNpos)
        return m;
    Pos q2 = text.find('"', q1 + 1);
    while (q1 < m)
    {
        if (q2 > m)
        {
            m = find(needle, text, m + 1);
            if (m == kNpos)
                return kNpos;
        }
        else
        {
            q1 = FindQuoteBefore(text, q2 + 1, m);
            q2 = q1 == kNpos ? kNpos : text.find('"', q1 + 1);
        }
    }
    return m;
}

} // namespace

std::vector<std::string> Split(const std::string& delimiter, std::string text)
{
    return SplitWith(&FindPlain, delimiter, text, -1);
}

std::vector<std::string> SplitMax(const std::string& delimiter, std::string text, int max)
{
    return SplitWith(&FindPlain, delimiter, text, max <= 1 ? 0 : max - 1);
}

std::vector<std::string> SplitQuoted(const std::string& delimiter, std::string text)
{
    return SplitWith(&FindOutsideQuotes, delimiter, text, -1);
}

std::vector<std::string> SplitQuotedMax(const std::string& delimiter, std::string text, int max)
{
    return SplitWith(&FindOutsideQuotes, delimiter, text, max <= 1 ? 0 : max - 1);
}

std::string::size_type FindOutsideQuotes(const std::string& needle, const std::string& text,
                                         std::string::size_type start)
{
    return FindOutsideQuotesWith(&FindPlain, needle, text, start);
}

std::string::size_type FindFirstOfOutsideQuotes(const std::string& characters, const std::string& text,
                                                std::string::size_type start)
{
    return FindOutsideQuotesWith(&FindFirstOfPlain, characters, text, start);
}

std::string Replace(const std::string& needle, const std::string& replacement, const std::string& text,
                    int count)
{
    std::string result = text;
    if (needle.empty())
        return result;
    // Rescanning from the replacement itself would find the needle in it forever.
    const bool resumeAfter = count == -1 && replacement.find(needle) != kNpos;
    int done = 0;
    Pos p = result.find(needle);
    while (p != kNpos && (count == -1 || done < count))
    {
        result.replace(p, needle.size(), replacement);
        ++done;
        p = result.find(needle, resumeAfter ? p + replacement.size() : p);
    }
    return result;
}

bool IsNumberText(const std::string& text)
{
    return text.find_first_not_of("0123456789.+-") == kNpos;
}

std::string Trim(std::string text)
{
    const char* blanks = " \t";
    const Pos first = text.find_first_not_of(blanks);
    if (first == kNpos)
        return std::string();
    const Pos last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string Uppercase(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string Lowercase(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string NumberToPrintable(int n)
{
    std::string result;
    while (n >= 94)
    {
        result += '~';
        n -= 94;
    }
    result += static_cast<char>(32 + n);
    return result;
}

std::string NumbersToPrintable(const std::vector<int>& values)
{
    std::string result;
    for (int v : values)
        result += NumberToPrintable(v);
    return result;
}

std::vector<int> PrintableToNumbers(const std::string& text)
{
    std::vector<int> numbers(1, 0);
    for (char c : text)
    {
        const int value = static_cast<signed char>(c) - 32;
        // Summed in unsigned arithmetic: a very long run of "~" wraps instead of overflowing.
        numbers.back() =
            static_cast<int>(static_cast<unsigned>(numbers.back()) + static_cast<unsigned>(value));
        if (c != '~')
            numbers.push_back(0);
    }
    return numbers;
}

} // namespace tarn
