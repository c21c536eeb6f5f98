/*
 * Checks typed console parameters and the list that owns them. Tables of inputs run against the
 * three parameter kinds, whose type codes are 0 for empty, 1 for string and 2 for number, and read
 * each back as text and as number. The setter cases show that a write is converted into the kind
 * already held, never into another kind. The list cases count deletions through a derived
 * parameter, since ownership cannot be seen from return values. The last case covers a named
 * string variable that takes its text whole unless it is constant.
 */
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/console/cstringvariable.h"
#include "tests/utils/console/console_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{

using tarn::CNumberParameter;
using tarn::CParameter;
using tarn::CParameterList;
using tarn::CStringParameter;

TEST(ConsoleParameter, EachKindAnswersAsTextAndNumber)
{
    struct Case
    {
        const char* what;
        // A reference, so the parameters declared below must outlive the table. Reading through
        // the base class also checks that the virtual calls reach the derived kind.
        const CParameter& p;
        int type;
        std::string text;
        double number;
    };
    const CParameter empty;
    const CNumberParameter hundred(100), half(0.5), million(1e6), negative(-3.25);
    const CStringParameter word("gfx"), leading("2x"), spaced("  7.5 rest"), none("");
    const Case cases[] = {
        {"empty", empty, 0, "", 0.0},
        {"number 100", hundred, 2, "100", 100.0},
        {"number 0.5", half, 2, "0.5", 0.5},
        {"number 1e6", million, 2, "1e+06", 1e6},
        {"number -3.25", negative, 2, "-3.25", -3.25},
        {"string gfx", word, 1, "gfx", 0.0},
        {"string 2x", leading, 1, "2x", 2.0},
        {"string '  7.5 rest'", spaced, 1, "  7.5 rest", 7.5},
        {"string ''", none, 1, "", 0.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, c.p.GetType())
            << c.what << ": expected type " << c.type << ", got " << c.p.GetType();
        // Every code is tried on every kind, so a kind that answers to two codes fails just like
        // one that answers to none.
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(t == c.type, c.p.IsType(t))
                << c.what << ": IsType(" << t << ") expected " << (t == c.type);
        EXPECT_EQ(c.text, c.p.GetString())
            << c.what << ": expected text " << c.text << ", got " << c.p.GetString();
        // A string is read for its leading number: "  7.5 rest" gives 7.5, while "gfx" has no
        // digits in front and gives 0.
        EXPECT_DOUBLE_EQ(c.number, c.p.GetNumber())
            << c.what << ": expected number " << c.number << ", got " << c.p.GetNumber();
    }
}

TEST(ConsoleParameter, SettersKeepTheKind)
{
    struct Case
    {
        std::string text;
        double expected; // the number parameter starts at 9
    };
    const Case cases[] = {
        {"7.5", 7.5},
        {"  -2", -2.0},
        {"3abc", 3.0},
        // Unreadable or out of range: the value stays.
        {"abc", 9.0},
        {"", 9.0},
        {"+", 9.0},
        {"1e999", 9.0},
    };
    for (const Case& c : cases)
    {
        // A fresh parameter for each row keeps 9 as the sign of a refused text; a reused one would
        // carry over the previous row's value.
        CNumberParameter n(9);
        n.SetString(c.text);
        EXPECT_DOUBLE_EQ(c.expected, n.GetNumber())
            << "SetString(\"" << c.text << "\"): expected " << c.expected << ", got " << n.GetNumber();
        EXPECT_EQ(2, n.GetType());
    }

    CNumberParameter n(1);
    n.SetNumber(4.5);
    EXPECT_EQ("4.5", n.GetString());

    CStringParameter s("old");
    s.SetNumber(1.5);
    EXPECT_EQ("1.5", s.GetString());
    EXPECT_EQ(1, s.GetType());
    s.SetString("new text");
    EXPECT_EQ("new text", s.GetString());

    // The empty kind ignores both setters, so it still reads as no text and 0.
    CParameter e;
    e.SetString("x");
    e.SetNumber(3);
    EXPECT_EQ("", e.GetString());
    EXPECT_EQ(0.0, e.GetNumber());
}

// Counts its deletes.
class CCountedParameter : public CStringParameter
{
public:
    CCountedParameter(const std::string& text, int* deletes) : CStringParameter(text), myDeletes(deletes) {}
    ~CCountedParameter() override { ++*myDeletes; }

private:
    // Borrowed: the counter must outlive the parameter, because the destructor writes to it.
    int* myDeletes;
};

TEST(ConsoleParameterList, AddGetAndPopFront)
{
    // Declared outside the block, so the list's destructor can still count into it and the total
    // can be checked afterwards.
    int deletes = 0;
    {
        CParameterList list;
        EXPECT_EQ(0, list.GetCount());
        list.Add(new CCountedParameter("first", &deletes));
        list.AddNumber(2);
        list.AddEmpty();
        ASSERT_EQ(3, list.GetCount());
        EXPECT_EQ("s:first n:2 e", tarn::test::DescribeArgs(list));
        // The index comes first and the type code second: element 1 is the number.
        EXPECT_TRUE(list.IsType(1, 2));
        EXPECT_FALSE(list.IsType(1, 1)) << "a number is never a string, even though it prints as text";
        EXPECT_EQ(0, list.GetType(2));
        EXPECT_EQ(2.0, list.GetNumber(1));
        EXPECT_EQ("2", list.GetString(1));

        list.PopFront();
        EXPECT_EQ(1, deletes) << "PopFront deletes the first parameter";
        ASSERT_EQ(2, list.GetCount());
        EXPECT_EQ("n:2 e", tarn::test::DescribeArgs(list));

        // PopFront has already deleted one counted parameter; this one is still held when the
        // block ends and brings the count to 2.
        list.Add(new CCountedParameter("last", &deletes));
    }
    EXPECT_EQ(2, deletes) << "the list deletes what it holds";
}

TEST(ConsoleParameterList, AddCopyCopiesKindAndValue)
{
    // Reports a code outside 0 to 2, so AddCopy has no kind to copy it as: the list gets an empty
    // parameter, although this one has text.
    class COddParameter : public CParameter
    {
    public:
        int GetType() const override { return 7; }
        std::string GetString() const override { return "odd"; }
    };
    const CParameter empty;
    const CStringParameter text("a b");
    const CNumberParameter number(0.25);
    const COddParameter odd;
    CParameterList list;
    list.AddCopy(empty);
    list.AddCopy(text);
    list.AddCopy(number);
    list.AddCopy(odd);
    EXPECT_EQ("e s:a b n:0.25 e", tarn::test::DescribeArgs(list));
    EXPECT_NE(&text, list.Get(1)) << "a copy is a new parameter";
}

TEST(ConsoleStringVariable, SetsWholeTextUnlessConstant)
{
    tarn::CStringVariable v("Name");
    EXPECT_EQ("", v.ToString());
    EXPECT_EQ("Name", v.GetName());
    EXPECT_EQ(typeid(std::string).name(), v.GetTypeName());
    EXPECT_FALSE(v.IsConst());
    v.SetFromString(" a b ");
    EXPECT_EQ(" a b ", v.ToString());

    tarn::CStringVariable constant("c", true);
    EXPECT_TRUE(constant.IsConst());
    constant.SetFromString("x");
    EXPECT_EQ("", constant.ToString());
}

} // namespace
