/*
 * Checks the string helpers for splitting, searching outside quotes, replacing, trimming, changing
 * case and coding numbers as printable text. Nearly every test is a table: a row holds the
 * arguments and the expected result, and a loop calls the helper and prints both on a mismatch.
 * The tests share no changeable state and can run in any order. Besides normal input the rows fix
 * the results for empty text, empty delimiters, start positions past the end and arguments that
 * break a helper's precondition.
 */
#include "tarn/utils/string/stringutils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using tarn::FindFirstOfOutsideQuotes;
using tarn::FindOutsideQuotes;
using Pieces = std::vector<std::string>;
const std::string::size_type npos = std::string::npos;

// Formats pieces for failure messages with quotes around each, so that blanks and empty strings
// stay visible: a and b give {"a", "b"}, no pieces give {}.
std::string Show(const Pieces& pieces)
{
    std::string out = "{";
    for (size_t i = 0; i < pieces.size(); ++i)
        out += (i ? ", \"" : "\"") + pieces[i] + "\"";
    return out + "}";
}

// The same layout for numbers, without the quotes: {1, 94}.
std::string Show(const std::vector<int>& numbers)
{
    std::string out = "{";
    for (size_t i = 0; i < numbers.size(); ++i)
        out += (i ? ", " : "") + std::to_string(numbers[i]);
    return out + "}";
}

TEST(StringSplit, CutsAndDropsEmptyPieces)
{
    struct Case
    {
        std::string delimiter;
        std::string text;
        Pieces expected;
    };
    // The delimiter is matched as a whole string, not as a set of characters. "10212102" contains
    // "12" only at index 3, which leaves "102" on both sides; the single 1s and 2s elsewhere do
    // not cut.
    const Case cases[] = {
        {";", ";a;;b;", {"a", "b"}},
        {";", "", {}},
        {";", ";;;", {}},
        {";", "abc", {"abc"}},
        {"12", "10212102", {"102", "102"}},
        {", ", "x, y, , z", {"x", "y", "z"}},
        // Quotes mean nothing to the plain split.
        {",", "a,\"b,c\"", {"a", "\"b", "c\""}},
        // An empty delimiter cannot cut: the whole text comes back.
        {"", "a;b", {"a;b"}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        const Pieces got = tarn::Split(c.delimiter, c.text);
        EXPECT_EQ(c.expected, got) << "Split(\"" << c.delimiter << "\", \"" << c.text << "\"): expected "
                                   << Show(c.expected) << ", got " << Show(got);
    }
}

TEST(StringSplit, MaxCountsEveryCutAndKeepsTheRest)
{
    struct Case
    {
        std::string delimiter;
        std::string text;
        // The largest number of pieces, so at most max - 1 cuts are made. Values of 1 and below
        // make no cut and return the text whole, or no piece if it is empty.
        int max;
        Pieces expected;
    };
    // Cuts are counted even when the piece they yield is empty and dropped. With max 2 there is
    // one cut: ";;a;b" spends it on the first semicolon, and the rest ";a;b" comes back with its
    // own leading delimiter.
    const Case cases[] = {
        {"12", "10212102", 2, {"102", "102"}},
        {";", "a;b;c;d", 2, {"a", "b;c;d"}},
        {";", "a;b;c;d", 3, {"a", "b", "c;d"}},
        {";", "a;b;c;d", 10, {"a", "b", "c", "d"}},
        // A leading delimiter uses up a cut without giving a piece.
        {";", ";a;b", 2, {"a;b"}},
        {";", ";;a;b", 2, {";a;b"}},
        {";", "a;b", 1, {"a;b"}},
        {";", "a;b", 0, {"a;b"}},
        {";", "a;b", -3, {"a;b"}},
        {";", "", 1, {}},
        {";", "a;", 2, {"a"}},
        {"", "a;b", 2, {"a;b"}},
    };
    for (const Case& c : cases)
    {
        const Pieces got = tarn::SplitMax(c.delimiter, c.text, c.max);
        EXPECT_EQ(c.expected, got) << "SplitMax(\"" << c.delimiter << "\", \"" << c.text << "\", " << c.max
                                   << "): expected " << Show(c.expected) << ", got " << Show(got);
    }
}

TEST(StringSplit, QuotedKeepsQuotedSectionsWhole)
{
    struct Case
    {
        std::string delimiter;
        std::string text;
        int max; // 0: SplitQuoted, else SplitQuotedMax
        Pieces expected;
    };
    // Quote characters stay in the pieces, and delimiters between them do not cut. In
    // "\"a=b\"=c=d" with max 2 the "=" at index 2 is skipped, the one at index 5 cuts, and the
    // rest "c=d" is kept whole.
    const Case cases[] = {
        {",", "a,\"b,c\",d", 0, {"a", "\"b,c\"", "d"}},
        {",", "\"x,y\",\"z\",,w", 0, {"\"x,y\"", "\"z\"", "w"}},
        {";", "echo \"a;b\"; quit", 0, {"echo \"a;b\"", " quit"}},
        // An unclosed quote hides every later delimiter.
        {",", "a,\"b,c", 0, {"a", "\"b,c"}},
        {"=", "v=f(\"x=y\")=3", 2, {"v", "f(\"x=y\")=3"}},
        {"=", "\"a=b\"=c=d", 2, {"\"a=b\"", "c=d"}},
        {"", "a,\"b\"", 0, {"a,\"b\""}},
        {"", "a,\"b\"", 2, {"a,\"b\""}},
    };
    for (const Case& c : cases)
    {
        // A max of 0 selects the function without a limit, so this table cannot pass 0 to
        // SplitQuotedMax.
        const Pieces got =
            c.max ? tarn::SplitQuotedMax(c.delimiter, c.text, c.max) : tarn::SplitQuoted(c.delimiter, c.text);
        EXPECT_EQ(c.expected, got) << "SplitQuoted(\"" << c.delimiter << "\", '" << c.text << "', " << c.max
                                   << "): expected " << Show(c.expected) << ", got " << Show(got);
    }
}

TEST(StringFind, OutsideQuotes)
{
    struct Case
    {
        std::string needle;
        std::string text;
        // Index where the search begins. Results are still counted from the beginning of the text,
        // and a start beyond its end gives npos.
        std::string::size_type start;
        std::string::size_type expected;
    };
    // Quotes pair up from left to right. In "\"a\"\"b=\"c=" the pairs are 0 with 2 and 3 with 6,
    // so the "=" at 5 is hidden and the one at 8 is found.
    const Case cases[] = {
        {"=", "a=b", 0, 1},
        {"=", "\"a=b\"", 0, npos},
        {"=", "\"q\"a=b", 0, 4},
        {"=", "\"x=\"y=z", 0, 5},
        {"=", "\"a\"\"b=\"c", 0, npos},
        {"=", "\"a\"\"b=\"c=", 0, 8},
        {"=", "a=b", 2, npos},
        {"=", "a=b=c", 2, 3},
        // Pairing starts at the start position: the quote before it is not seen.
        {"=", "\"a=\"b=c", 1, 2},
        {"::", "\"a::b\"::c", 0, 6},
        {"//", "say \"http://x\" // note", 0, 15},
        // Opening quote without a closing one: every later match is taken as quoted.
        {"=", "\"a=b", 0, npos},
        {"=", "a\"b=c", 0, npos},
        {"=", "abc", 0, npos},
        {"=", "", 0, npos},
        {"=", "a=b", 10, npos},
    };
    for (const Case& c : cases)
    {
        const auto got = FindOutsideQuotes(c.needle, c.text, c.start);
        EXPECT_EQ(c.expected, got) << "FindOutsideQuotes(\"" << c.needle << "\", '" << c.text << "', "
                                   << c.start << "): expected " << c.expected << ", got " << got;
    }
}

// Here the first argument is a set: either a space or a tab ends the search, whichever comes first
// outside quotes. In "x=\"a b\" y=\"c\"" the space at index 4 is quoted, so the answer is 7.
TEST(StringFind, FirstOfOutsideQuotes)
{
    struct Case
    {
        std::string text;
        std::string::size_type start;
        std::string::size_type expected;
    };
    const Case cases[] = {
        {"name x=\"1\"", 0, 4}, {"name\tx", 0, 4},      {"x=\"a b\" y=\"c\"", 0, 7},
        {"x=\"a b\"\ty", 0, 7}, {"x=\"a b\"", 0, npos}, {"\"a b\"", 0, npos},
        {"ab", 0, npos},        {"a b c", 2, 3},
    };
    for (const Case& c : cases)
    {
        const auto got = FindFirstOfOutsideQuotes(" \t", c.text, c.start);
        EXPECT_EQ(c.expected, got) << "FindFirstOfOutsideQuotes(' \\t', '" << c.text << "', " << c.start
                                   << "): expected " << c.expected << ", got " << got;
    }
}

// Needles and sets holding a double quote break the searches' precondition; they must still return.
TEST(StringFind, NeedleWithAQuoteEnds)
{
    struct Case
    {
        std::string needle;
        std::string text;
    };
    // Includes an empty needle and needles with a quote at the front, at the back and alone,
    // placed so that they meet the quotes the search uses for pairing.
    const Case cases[] = {
        {"\"", "a\"b\"c"}, {"b\"", "\"ab\"c"},   {"\"c", "\"ab\"c"},
        {"", "\"a\"b"},    {"\"\"", "\"\"\"\""}, {"x\"", "\"x\"x\""},
    };
    for (const Case& c : cases)
    {
        const auto got = FindOutsideQuotes(c.needle, c.text, 0);
        // Asserts just a sensible range, not a particular position. An empty needle may match at
        // the very end of the text, so size() itself is allowed here.
        EXPECT_TRUE(got == npos || got <= c.text.size()) << "'" << c.needle << "' in '" << c.text << "'";
        const auto got2 = FindFirstOfOutsideQuotes(c.needle, c.text, 0);
        // A set search names an existing character, so its result has to lie strictly below
        // size().
        EXPECT_TRUE(got2 == npos || got2 < c.text.size()) << "'" << c.needle << "' in '" << c.text << "'";
    }
    // The one exact result for such needles: a lone quote is found at the first quote, index 1.
    EXPECT_EQ(1u, FindOutsideQuotes("\"", "a\"b\"c", 0));
}

TEST(StringReplace, RescansFromTheReplacement)
{
    struct Case
    {
        std::string needle;
        std::string replacement;
        std::string text;
        // -1 replaces until nothing matches, a positive number stops after that many replacements,
        // and 0 or other negative values leave the text alone.
        int count;
        std::string expected;
    };
    // The search resumes at the start of the inserted text. "&amp;amp;" first becomes "&amp;",
    // which matches again at the same place and ends as "&". Replacing a by ab twice in "aa" gives
    // "aba" and then "abba", as the second hit is the a just inserted.
    const Case cases[] = {
        {"a", "x", "banana", 1, "bxnana"},
        {"a", "x", "banana", 2, "bxnxna"},
        {"a", "x", "banana", -1, "bxnxnx"},
        {"a", "x", "banana", 0, "banana"},
        {"a", "x", "banana", -2, "banana"},
        {"a", "x", "", -1, ""},
        // Text a replacement produced matches again, and so does the text after it.
        {"&amp;", "&", "&amp;amp;", -1, "&"},
        {"&amp;", "&", "&amp;amp;amp;", -1, "&"},
        {"&amp;", "&", "&amp;amp; &amp;", -1, "& &"},
        {"&amp;", "&", "&amp;amp;", 1, "&amp;"},
        {"\t", "    ", "a\tb\t", -1, "a    b    "},
        // The rescan starts at the replacement, not before it.
        {"ab", "", "aabb", -1, "ab"},
        // With a count the rescan may hit the replacement itself; the count ends it.
        {"a", "ab", "aa", 2, "abba"},
    };
    for (const Case& c : cases)
    {
        const std::string got = tarn::Replace(c.needle, c.replacement, c.text, c.count);
        EXPECT_EQ(c.expected, got) << "Replace(\"" << c.needle << "\", \"" << c.replacement << "\", \""
                                   << c.text << "\", " << c.count << "): expected \"" << c.expected
                                   << "\", got \"" << got << "\"";
    }
}

TEST(StringReplace, BrokenPreconditionsEnd)
{
    struct Case
    {
        std::string needle;
        std::string replacement;
        std::string text;
        std::string expected;
    };
    // These rows run without a count, so only the resume position ends them. For x to <x> in "x-x"
    // the first step gives "<x>-x", the search goes on at index 3 and finds the x at 4, giving
    // "<x>-<x>".
    const Case cases[] = {
        // An empty needle changes nothing.
        {"", "x", "abc", "abc"},
        {"", "", "", ""},
        // A replacement holding the needle resumes after itself instead of growing forever.
        {"a", "aa", "banana", "baanaanaa"},
        {"a", "ba", "aa", "baba"},
        {"x", "<x>", "x-x", "<x>-<x>"},
        {"ab", "abab", "ab", "abab"},
    };
    for (const Case& c : cases)
    {
        const std::string got = tarn::Replace(c.needle, c.replacement, c.text, -1);
        EXPECT_EQ(c.expected, got) << "Replace(\"" << c.needle << "\", \"" << c.replacement << "\", \""
                                   << c.text << "\", -1): expected \"" << c.expected << "\", got \"" << got
                                   << "\"";
    }
}

TEST(StringTrim, OnlyBlanksAndTabs)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // Line ends are not trimmed, and they also shield blanks behind them: in "\r\n x" the leading
    // \r stops the trim at once, so the inner space stays.
    const Case cases[] = {
        {"  a b \t", "a b"}, {" \t \t", ""},       {"", ""},         {"x", "x"},
        {"\tx\n", "x\n"},    {"\r\n x", "\r\n x"}, {" a\n ", "a\n"},
    };
    for (const Case& c : cases)
    {
        const std::string got = tarn::Trim(c.text);
        EXPECT_EQ(c.expected, got) << "Trim('" << c.text << "'): expected '" << c.expected << "', got '"
                                   << got << "'";
    }
}

TEST(StringCase, AsciiLettersOnlyAndHighBytesSafe)
{
    struct Case
    {
        std::string text;
        std::string upper;
        std::string lower;
    };
    // The standard toupper and tolower are undefined for negative values other than EOF, so bytes
    // from 0x80 upwards must be passed as unsigned char. A hex escape also swallows any hex digits
    // that follow it, which matters when editing these literals.
    const Case cases[] = {
        {"Quit", "QUIT", "quit"},
        {"a1_Z-z", "A1_Z-Z", "a1_z-z"},
        {"", "", ""},
        // Latin-1 bytes (negative as char) go through unchanged in the C locale.
        {"caf\xe9 \xc9\xff\x80", "CAF\xe9 \xc9\xff\x80", "caf\xe9 \xc9\xff\x80"},
    };
    for (const Case& c : cases)
    {
        const std::string up = tarn::Uppercase(c.text);
        const std::string low = tarn::Lowercase(c.text);
        EXPECT_EQ(c.upper, up) << "Uppercase('" << c.text << "'): expected '" << c.upper << "', got '" << up
                               << "'";
        EXPECT_EQ(c.lower, low) << "Lowercase('" << c.text << "'): expected '" << c.lower << "', got '" << low
                                << "'";
    }
}

TEST(StringPrintable, EncodesNumbers)
{
    struct Case
    {
        int n;
        std::string expected;
    };
    // Each "~" stands for 94, and one last character holds the remainder plus 32. So 200 = 2 * 94
    // + 12 becomes "~~" and character 44, a comma. The remainder is at most 93, character 125, so
    // "~" itself can never be the last character.
    const Case cases[] = {
        {0, " "}, {1, "!"}, {93, "}"}, {94, "~ "}, {187, "~}"}, {188, "~~ "}, {200, "~~,"},
    };
    for (const Case& c : cases)
    {
        const std::string got = tarn::NumberToPrintable(c.n);
        EXPECT_EQ(c.expected, got) << "NumberToPrintable(" << c.n << "): expected '" << c.expected
                                   << "', got '" << got << "'";
    }
    // Codes are joined without separators; the first character other than "~" marks the end of a
    // number. The pieces here are "~ ", "}", " " and "~~,".
    EXPECT_EQ("~ } ~~,", tarn::NumbersToPrintable({94, 93, 0, 200}));
    EXPECT_EQ("", tarn::NumbersToPrintable({}));
}

TEST(StringPrintable, DecodesWithTrailingZero)
{
    struct Case
    {
        std::string text;
        std::vector<int> expected;
    };
    // Decoding adds 94 for a "~" and stays on the same element, while another character adds its
    // code minus 32 and opens a new one. The element opened last is returned too, so "" gives {0}
    // and "~ }" gives 94, 93 and a final 0.
    const Case cases[] = {
        {"", {0}},
        {" ", {0, 0}},
        {"~ }", {94, 93, 0}},
        {"~~,", {200, 0}},
        // A trailing "~" leaves its 94 in the last element.
        {"!~", {1, 94}},
        // Bytes above 127 are negative chars.
        {"\x80", {-128 - 32, 0}},
        {"\xff!", {-1 - 32, 1, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<int> got = tarn::PrintableToNumbers(c.text);
        EXPECT_EQ(c.expected, got) << "PrintableToNumbers('" << c.text << "'): expected " << Show(c.expected)
                                   << ", got " << Show(got);
    }
}

TEST(StringPrintable, RoundTrip)
{
    // Sits on both sides of the points where another "~" is needed, 93/94 and 187/188. The larger
    // values show the cost: 12345 = 131 * 94 + 31 takes 131 tildes and one more character.
    const std::vector<int> values = {0, 1, 93, 94, 95, 187, 188, 1000, 12345};
    std::vector<int> expected = values;
    // Decoding is not an exact inverse: the extra element after the last number has to be expected
    // as well.
    expected.push_back(0);
    const std::vector<int> got = tarn::PrintableToNumbers(tarn::NumbersToPrintable(values));
    EXPECT_EQ(expected, got) << "expected " << Show(expected) << ", got " << Show(got);
}

} // namespace
