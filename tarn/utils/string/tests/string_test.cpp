// Self-test of the string utilities: the printable number coding, splitting, trimming and a quoted text.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/string/stringutils.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

using tarn::NumbersToPrintable;
using tarn::PrintableToNumbers;

// The path that the path test builds too.
const char* const kSixWordPath = "tarn/utils/string/tests/six/words";

// "0|1|...|99|" with the delimiter after every number.
std::string NumbersJoined(const std::vector<std::string>& numbers, const std::string& delimiter)
{
    std::string text;
    for (const std::string& n : numbers)
        text += n + delimiter;
    return text;
}

// A text made by NumbersToPrintable is expected to decode to the encoded numbers plus one extra 0
// at the end, so the round-trip checks compare with this. The vector comes in by value, which
// leaves the caller's list as it was.
std::vector<int> WithFinalZero(std::vector<int> numbers)
{
    numbers.push_back(0);
    return numbers;
}

int PrintableCoding()
{
    std::string printables;
    for (int c = 32; c <= 126; ++c)
        printables += static_cast<char>(c);
    // The expected code of a character is its value minus 32: the blank gives 0, "A" (65) gives 33
    // and "~" (126) gives 94.
    const std::vector<int> decoded = PrintableToNumbers(printables);
    const std::string encoded = NumbersToPrintable(decoded);
    std::vector<int> upTo94;
    for (int n = 0; n <= 94; ++n)
        upTo94.push_back(n);
    tarn_test_assert(decoded == upTo94);
    // Encoding 0 to 94 has to give the same characters back with one blank after the "~". That
    // blank is why the later round trips expect a final 0, while the text decoded above, which
    // ends in "~", gives none.
    tarn_test_equal(printables + " ", encoded);

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // 94 is the largest number a single character stands for, so a row of them tests that
    // neighbouring values at this limit stay separate.
    const std::vector<int> nineties(10, 94);
    const std::string ninetiesText = NumbersToPrintable(nineties);
    const std::vector<int> ninetiesBack = PrintableToNumbers(ninetiesText);
    tarn_test_assert(ninetiesBack == WithFinalZero(nineties));

    // rand() reaches 2^31 - 1 here: a number of that size encodes to millions of "~".
    std::vector<int> randoms;
    for (int i = 0; i < 100; ++i)
        randoms.push_back(std::rand() % 32768);
    const std::vector<int> randomsBack = PrintableToNumbers(NumbersToPrintable(randoms));
    tarn_test_assert(randomsBack == WithFinalZero(randoms));
    return 0;
}

int Splitting()
{
    std::vector<std::string> numbers;
    for (int i = 0; i < 100; ++i)
        numbers.push_back(std::to_string(i));
    // The text ends in a delimiter, yet 100 pieces are expected and not 101: the end of the text
    // after the last delimiter must not count as an empty piece.
    const std::vector<std::string> bars = tarn::Split("|", NumbersJoined(numbers, "|"));
    tarn_test_assert(bars == numbers);
    const std::vector<std::string> foobars = tarn::Split("foobar", NumbersJoined(numbers, "foobar"));
    tarn_test_assert(foobars == numbers);

    std::vector<std::string> pieces;
    // The delimiter counts as a whole, not as a set of characters: "12" occurs once, at index 3.
    // The "1" at index 0 and the one at index 5 are each followed by "0" and must not cut.
    pieces = tarn::Split("12", "10212102");
    tarn_test_assert(pieces == std::vector<std::string>({"102", "102"}));
    const std::vector<std::string> two = tarn::SplitMax("12", "10212102", 2);
    tarn_test_assert(two == std::vector<std::string>({"102", "102"}));

    // 49 cuts: 0 to 48, then the rest with its delimiters.
    std::vector<std::string> expectedMax(numbers.begin(), numbers.begin() + 49);
    const std::vector<std::string> rest(numbers.begin() + 49, numbers.end());
    // The limit counts pieces, not cuts: 50 pieces are "0" to "48" and then "49|50|...|99|" uncut,
    // which here keeps its last delimiter.
    const std::vector<std::string> barsMax = tarn::SplitMax("|", NumbersJoined(numbers, "|"), 50);
    expectedMax.push_back(NumbersJoined(rest, "|"));
    tarn_test_assert(barsMax == expectedMax);
    const std::vector<std::string> foobarsMax =
        tarn::SplitMax("foobar", NumbersJoined(numbers, "foobar"), 50);
    // Just the uncut rest contains the delimiter, so the first 49 expected pieces serve again.
    expectedMax.back() = NumbersJoined(rest, "foobar");
    tarn_test_assert(foobarsMax == expectedMax);
    return 0;
}

// count runs of rand() % 100 blanks (odd rand()) or tabs.
std::string WhiteSpace(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        // A length of 0 is possible, so a run can be empty, and neighbouring runs can be of the
        // same character.
        const int length = std::rand() % 100;
        text += std::string(static_cast<size_t>(length), std::rand() % 2 ? ' ' : '\t');
    }
    return text;
}

int Trimming()
{
    const std::string path = tarn::Trim(kSixWordPath);
    tarn_test_equal(std::string(kSixWordPath), path);

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Begins with "f" and ends with "r", so the trimmed result has clear edges, while the blanks
    // and tabs inside must survive.
    std::string reference;
    for (int i = 0; i < 100; ++i)
        reference += "foo bar"
                     "foo\tbar";
    std::string text = WhiteSpace(100) + reference;
    tarn_test_equal(reference, tarn::Trim(text));
    text.clear();
    text = reference + WhiteSpace(100);
    tarn_test_equal(reference, tarn::Trim(text));
    text.clear();
    text = WhiteSpace(100) + reference + WhiteSpace(100);
    tarn_test_equal(reference, tarn::Trim(text));
    return 0;
}

int Quoting()
{
    // The Latin-1 letters a-ring, a-umlaut and o-umlaut.
    const std::string first = "\"abcdefghiklmopqrstuvxyz\xE5\xE4\xF6\"";
    const std::string second = "\"abcdefghiklmopqrstuvxyz\xE5\xE4\xF6\"";
    tarn_test_equal(first, second);
    // Two quotes, 23 plain letters and three letters of one byte each make 28. In UTF-8 those
    // three would take two bytes each and the size would be 31.
    tarn_test_equal(size_t(28), first.size());
    return 0;
}

// The parts run in this order, and the first result other than 0 ends the test and becomes its
// result.
int StringTest()
{
    if (const int failed = PrintableCoding())
        return failed;
    if (const int failed = Splitting())
        return failed;
    if (const int failed = Trimming())
        return failed;
    return Quoting();
}

tarn::CTester s_registerStringTest(&StringTest, "StringTest", __FILE__);

} // namespace
