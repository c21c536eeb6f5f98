/*
 * Exercises a container that holds one value of any type and reads it back as another, directly on
 * an exact type match and otherwise mostly through its text. Copying hands the value over instead
 * of duplicating it: the source is marked released but still reads the value, which is freed with
 * the last container that sees it. The ownership tests prove this with a class that counts its
 * live instances, resetting the count before they start. The closing tests cover named views over
 * plain variables, which leave the variable unchanged when a text cannot be read or does not fit.
 */
#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace tarn;

namespace
{

// A class type without stream operators that counts its live copies.
struct Tracked
{
    // Shared by all tests in this program run, so a test that checks it sets it to 0 before
    // creating its first container.
    static int live;
    int value;
    // The default argument allows a Tracked without a given value; value 0 is what a cast from an
    // empty container is expected to return.
    explicit Tracked(int v = 0) : value(v) { ++live; }
    // Copies are counted too, so a container that duplicates its value shows up as a count that is
    // too high. Declaring this also suppresses the implicit move constructor, so no construction
    // escapes the count.
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    // Assignment leaves the count alone, since both objects exist before and after it.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

// A class type with a stream reader and writer.
struct Pair
{
    int a = 0, b = 0;
};
// The blank keeps the fields apart for the reader below: 3 and 4 print as "3 4", while "34" would
// be read back as a single field.
std::ostream& operator<<(std::ostream& out, const Pair& p)
{
    return out << p.a << ' ' << p.b;
}
std::istream& operator>>(std::istream& in, Pair& p)
{
    return in >> p.a >> p.b;
}

// The values differ from the positions 0 and 1, so a text of "9" can only come from the
// enumerator's value.
enum Shade
{
    Light = 3,
    Dark = 9
};

} // namespace

TEST(AnyContainer, EmptyContainer)
{
    CAnyContainer c;
    // The type void stands for holding nothing, and the type name is then empty rather than the
    // implementation's name for void.
    EXPECT_TRUE(c.GetType() == typeid(void)) << "got " << c.GetType().name();
    EXPECT_EQ(c.GetTypeName(), "");
    EXPECT_EQ(c.ToString(), "");
    // A container constructed empty counts as released. An empty container made by copying does
    // not, as CopiesOfAReleasedContainerShareTheValue shows.
    EXPECT_TRUE(c.IsReleased());
    EXPECT_EQ(CAnyContainerCast<int>(c), 0);
    EXPECT_EQ(CAnyContainerCast<float>(c), 0.0f);
    EXPECT_FALSE(CAnyContainerCast<bool>(c));
    EXPECT_EQ(CAnyContainerCast<std::string>(c), "");
    EXPECT_EQ(CAnyContainerCast<Tracked>(c).value, 0);
    std::ostringstream out;
    out << "[" << c << "]";
    EXPECT_EQ(out.str(), "[]");
}

TEST(AnyContainer, CastsAcrossTypes)
{
    struct Case
    {
        const char* what;
        // Building the vector copies the rows out of the initializer list, and copying a container
        // hands its value over, so the rows in the vector end up as the owners.
        CAnyContainer value;
        int asInt;
        // A negative number gives 0 instead of wrapping: -7 is expected as 0 here, not as a huge
        // unsigned value.
        unsigned asUnsigned;
        // A number that does not fit gives 0 and is not cut down: 70000 is above the short maximum
        // of 32767, so this column is 0 while the int column keeps 70000.
        short asShort;
        // The rows with 3000000000 need a long wider than 32 bits.
        long asLong;
        float asFloat;
        // A held float is not a double, so it is read from its text of six significant digits:
        // 1.0f / 3.0f becomes 0.333333 here, while the float column gets the exact value. "1e50"
        // fits a double but not a float, and "1e400" fits neither, so those readings are 0.
        double asDouble;
        // True only when the integer read from the text is exactly 1. So 2 and the word "true" are
        // false, while 1e20f is true: its text "1e+20" is read as an integer up to the "e", which
        // gives 1.
        bool asBool;
        std::string asString;
    };
    const std::vector<Case> cases = {
        {"int 1", CAnyContainer(1), 1, 1, 1, 1, 1.0f, 1.0, true, "1"},
        {"string 1", CAnyContainer(std::string("1")), 1, 1, 1, 1, 1.0f, 1.0, true, "1"},
        {"int 2", CAnyContainer(2), 2, 2, 2, 2, 2.0f, 2.0, false, "2"},
        {"int -7", CAnyContainer(-7), -7, 0, -7, -7, -7.0f, -7.0, false, "-7"},
        {"bool true", CAnyContainer(true), 1, 1, 1, 1, 1.0f, 1.0, true, "1"},
        {"bool false", CAnyContainer(false), 0, 0, 0, 0, 0.0f, 0.0, false, "0"},
        {"letters", CAnyContainer(std::string("abc")), 0, 0, 0, 0, 0.0f, 0.0, false, "abc"},
        {"blanks around 42", CAnyContainer(std::string("  42 ")), 42, 42, 42, 42, 42.0f, 42.0, false,
         "  42 "},
        {"digits then letters", CAnyContainer(std::string("12abc")), 12, 12, 12, 12, 12.0f, 12.0, false,
         "12abc"},
        {"word true", CAnyContainer(std::string("true")), 0, 0, 0, 0, 0.0f, 0.0, false, "true"},
        {"float 0.5", CAnyContainer(0.5f), 0, 0, 0, 0, 0.5f, 0.5, false, "0.5"},
        {"float 0.75", CAnyContainer(0.75f), 0, 0, 0, 0, 0.75f, 0.75, false, "0.75"},
        {"float 1/3", CAnyContainer(1.0f / 3.0f), 0, 0, 0, 0, 1.0f / 3.0f, 0.333333, false, "0.333333"},
        {"float 1e20", CAnyContainer(1e20f), 1, 1, 1, 1, 1e20f, 1e20, true, "1e+20"},
        {"unsigned above INT_MAX", CAnyContainer(3000000000u), 0, 3000000000u, 0, 3000000000L, 3e9f, 3e9,
         false, "3000000000"},
        {"text above INT_MAX", CAnyContainer(std::string("3000000000")), 0, 3000000000u, 0, 3000000000L, 3e9f,
         3e9, false, "3000000000"},
        {"text -1", CAnyContainer(std::string("-1")), -1, 0, -1, -1, -1.0f, -1.0, false, "-1"},
        {"text -0", CAnyContainer(std::string("-0")), 0, 0, 0, 0, -0.0f, -0.0, false, "-0"},
        {"text 70000", CAnyContainer(std::string("70000")), 70000, 70000, 0, 70000, 70000.0f, 70000.0, false,
         "70000"},
        {"text 1e50", CAnyContainer(std::string("1e50")), 1, 1, 1, 1, 0.0f, 1e50, true, "1e50"},
        {"text 1e400", CAnyContainer(std::string("1e400")), 1, 1, 1, 1, 0.0f, 0.0, true, "1e400"},
        {"text beyond long", CAnyContainer(std::string("99999999999999999999")), 0, 0, 0, 0, 1e20f, 1e20,
         false, "99999999999999999999"},
        {"C text", CAnyContainer("7"), 7, 7, 7, 7, 7.0f, 7.0, false, "7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CAnyContainer& v = c.value;
        EXPECT_EQ(CAnyContainerCast<int>(v), c.asInt) << "int: expected " << c.asInt;
        EXPECT_EQ(CAnyContainerCast<unsigned>(v), c.asUnsigned) << "unsigned: expected " << c.asUnsigned;
        EXPECT_EQ(CAnyContainerCast<short>(v), c.asShort) << "short: expected " << c.asShort;
        EXPECT_EQ(CAnyContainerCast<long>(v), c.asLong) << "long: expected " << c.asLong;
        EXPECT_FLOAT_EQ(CAnyContainerCast<float>(v), c.asFloat) << "float: expected " << c.asFloat;
        EXPECT_DOUBLE_EQ(CAnyContainerCast<double>(v), c.asDouble) << "double: expected " << c.asDouble;
        EXPECT_EQ(CAnyContainerCast<bool>(v), c.asBool) << "bool: expected " << c.asBool;
        EXPECT_EQ(CAnyContainerCast<std::string>(v), c.asString) << "string: expected " << c.asString;
        EXPECT_EQ(v.ToString(), c.asString) << "text form: expected " << c.asString;
    }
}

TEST(AnyContainer, MatchingTypeReturnsTheHeldValueUnprinted)
{
    // The text route would lose digits; an exact type match does not.
    CAnyContainer d(0.1234567891);
    // Compared exactly, because a tolerance could hide a trip through the rounded text.
    EXPECT_EQ(CAnyContainerCast<double>(d), 0.1234567891);
    EXPECT_FLOAT_EQ(CAnyContainerCast<float>(d), 0.123457f) << "a double read as float goes through its text";
    // A held float does not match double: its text "0.1" is read, not the float widened.
    CAnyContainer f(0.1f);
    // Widening 0.1f would give about 0.10000000149, which is not equal to the double 0.1, so this
    // exact comparison tells the two routes apart.
    EXPECT_EQ(CAnyContainerCast<double>(f), 0.1);
    CAnyContainer t(Tracked(5));
    EXPECT_EQ(CAnyContainerCast<Tracked>(t).value, 5);
    EXPECT_EQ(t.ToString(), "") << "a type the stream cannot print has no text";
    EXPECT_EQ(CAnyContainerCast<int>(t), 0);
    CAnyContainer p(Pair{3, 4});
    EXPECT_EQ(p.ToString(), "3 4");
    CAnyContainer text(std::string("8 9"));
    // No Pair is held here, so the text goes through Pair's own stream reader: 8 into the first
    // field, 9 into the second.
    Pair read = CAnyContainerCast<Pair>(text);
    EXPECT_EQ(read.a, 8);
    EXPECT_EQ(read.b, 9);
}

TEST(AnyContainer, ColourCastIsOpaqueBlackUnlessAColourIsHeld)
{
    typedef CColor<unsigned char> Colour;
    struct Case
    {
        const char* what;
        CAnyContainer value;
        Colour expected;
    };
    // Four readable channels and a 32-bit number both give the fallback, so neither text nor bits
    // are interpreted as a colour.
    const std::vector<Case> cases = {
        {"held colour", CAnyContainer(Colour(10, 20, 30, 40)), Colour(10, 20, 30, 40)},
        {"text of channels", CAnyContainer(std::string("255 255 255 255")), Colour(0, 0, 0, 255)},
        {"packed number", CAnyContainer(0x11223344), Colour(0, 0, 0, 255)},
        {"empty", CAnyContainer(), Colour(0, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        Colour got = CAnyContainerCast<Colour>(c.value);
        // The hex setting stays in force on the stream, so both numbers print in hexadecimal.
        EXPECT_EQ(got.Get32(), c.expected.Get32())
            << c.what << ": expected " << std::hex << c.expected.Get32() << ", got " << got.Get32();
    }
}

TEST(AnyContainer, EngineTypeWithoutWriterHasNoText)
{
    // A colour lives in the engine's namespace and has no stream writer: its text is empty. Printing it
    // must not go back through the container's own stream insertion (that recursed until the stack ran out).
    typedef CColor<unsigned char> Colour;
    const CAnyContainer held(Colour(10, 20, 30, 40));
    // The copy takes the value over from held, so the output below prints both a released
    // container and an owning one.
    CAnyContainer copy(held);
    std::ostringstream out;
    out << "[" << held << "|" << copy << "]";
    struct Case
    {
        const char* what;
        std::string got;
    };
    const Case cases[] = {
        {"ToString", held.ToString()},
        {"string cast", CAnyContainerCast<std::string>(held)},
        {"copy's ToString", copy.ToString()},
        {"int cast as text", std::to_string(CAnyContainerCast<int>(copy))},
    };
    // Matched to the cases by index, so both arrays must keep the same order and length. The last
    // entry is "0" because an empty text holds no number to read.
    const std::string expected[] = {"", "", "", "0"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].got, expected[i])
            << cases[i].what << ": expected \"" << expected[i] << "\", got \"" << cases[i].got << "\"";
    EXPECT_EQ(out.str(), "[|]");
    // Having no text loses nothing: an exact type match still returns the held colour, even after
    // the hand-over.
    EXPECT_EQ(CAnyContainerCast<Colour>(copy).Get32(), Colour(10, 20, 30, 40).Get32());
}

TEST(AnyContainer, NullCTextIsHeldAsEmptyString)
{
    const char* none = nullptr;
    // A null pointer becomes an empty std::string when it is stored, so later reads have no
    // pointer to follow.
    CAnyContainer c(none);
    EXPECT_TRUE(c.GetType() == typeid(std::string)) << "got " << c.GetType().name();
    EXPECT_EQ(c.ToString(), "");
    // Holding 4 first gives the null assignment a real value to replace, so the empty text below
    // cannot be left over from the construction.
    c = 4;
    c = none;
    EXPECT_EQ(CAnyContainerCast<std::string>(c), "");
    EXPECT_EQ(CAnyContainerCast<int>(c), 0);
}

TEST(AnyContainer, TypeDescriptorsAndNames)
{
    struct Case
    {
        const char* what;
        CAnyContainer value;
        // A std::type_info cannot be copied, so the row refers to it; the objects that typeid
        // yields live until the program ends.
        const std::type_info& type;
    };
    const std::vector<Case> cases = {
        {"int", CAnyContainer(1), typeid(int)},
        {"unsigned", CAnyContainer(1u), typeid(unsigned)},
        {"float", CAnyContainer(1.0f), typeid(float)},
        {"bool", CAnyContainer(true), typeid(bool)},
        {"string", CAnyContainer(std::string("x")), typeid(std::string)},
        {"C text is held as a string", CAnyContainer("x"), typeid(std::string)},
        {"class", CAnyContainer(Tracked(1)), typeid(Tracked)},
    };
    for (const Case& c : cases)
    {
        // Compared with ==, since two descriptors of the same type need not have the same address.
        EXPECT_TRUE(c.value.GetType() == c.type)
            << c.what << ": expected " << c.type.name() << ", got " << c.value.GetType().name();
        EXPECT_EQ(c.value.GetTypeName(), c.type.name()) << c.what;
    }
}

TEST(AnyContainer, ConvertAndGetReadLikeTheCast)
{
    const CAnyContainer c(std::string("12"));
    // The second argument only selects the target type through its pointer type, which is why null
    // will do.
    EXPECT_EQ(CAnyContainerConvert(c, static_cast<int*>(nullptr)), 12);
    // The text reads as 12, and only 1 counts as true.
    EXPECT_FALSE(CAnyContainerConvert(c, static_cast<bool*>(nullptr)));
    EXPECT_EQ(CAnyContainerConvert(c, static_cast<std::string*>(nullptr)), "12");
    EXPECT_FLOAT_EQ(CAnyContainerConvert(c, static_cast<float*>(nullptr)), 12.0f);
    EXPECT_EQ(c.Get<int>(), 12);
    EXPECT_EQ(c.Get<std::string>(), "12");
    EXPECT_FALSE(c.IsReleased()) << "reading never changes ownership";
}

TEST(AnyContainer, ReadingTwiceThenDestroyingFreesOnce)
{
    // Readers take the container by reference: reading hands nothing over, so the holders are still
    // there for the second read and freed once at the end (ASan and LeakSanitizer check the memory).
    Tracked::live = 0;
    {
        CAnyContainer c(Tracked(7));
        // The temporary passed to the constructor is already gone, so the one live instance is the
        // copy inside the container.
        EXPECT_EQ(Tracked::live, 1);
        for (int round = 0; round < 2; ++round)
        {
            // The cast returns a temporary that dies with this statement, so it no longer counts
            // when the live instances are checked below.
            EXPECT_EQ(CAnyContainerCast<Tracked>(c).value, 7) << "read " << round;
            EXPECT_EQ(CAnyContainerConvert(c, static_cast<Tracked*>(nullptr)).value, 7) << "read " << round;
            std::ostringstream out;
            out << c;
            EXPECT_EQ(Tracked::live, 1) << "read " << round << " left a copy behind";
        }
        EXPECT_FALSE(c.IsReleased());
    }
    EXPECT_EQ(Tracked::live, 0) << "expected the held copy freed with its container";
}

TEST(AnyContainer, CopyHandsTheValueOver)
{
    Tracked::live = 0;
    // Allocated on the heap so that the test chooses the order of destruction: first the released
    // source, then the owner.
    CAnyContainer* a = new CAnyContainer(Tracked(3));
    CAnyContainer* b = new CAnyContainer(*a);
    EXPECT_TRUE(a->IsReleased());
    EXPECT_FALSE(b->IsReleased());
    EXPECT_EQ(Tracked::live, 1) << "a copy must not duplicate the value";
    EXPECT_EQ(CAnyContainerCast<Tracked>(*a).value, 3) << "the source still reads the value";
    EXPECT_EQ(CAnyContainerCast<Tracked>(*b).value, 3);
    delete a;
    EXPECT_EQ(Tracked::live, 1) << "destroying the released source deletes nothing";
    EXPECT_EQ(CAnyContainerCast<Tracked>(*b).value, 3);
    delete b;
    EXPECT_EQ(Tracked::live, 0) << "destroying the owner deletes the holders";
}

TEST(AnyContainer, VectorElementsTakeTheValuesOver)
{
    Tracked::live = 0;
    {
        // Declared before the four containers below, so it is destroyed after them and its last
        // element is the final container that sees the Tracked.
        std::vector<CAnyContainer> values;
        CAnyContainer zero(0), one(std::string("1")), two(2), three(Tracked(3));
        values.push_back(zero);
        values.push_back(one);
        values.push_back(two);
        values.push_back(three); // the vector grows: its elements are copied again
        EXPECT_TRUE(zero.IsReleased() && one.IsReleased() && two.IsReleased() && three.IsReleased());
        const int expected[] = {0, 1, 2};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CAnyContainerCast<int>(values[i]), expected[i])
                << "element " << i << ": expected " << expected[i] << ", got " << values[i];
        EXPECT_EQ(CAnyContainerCast<Tracked>(values[3]).value, 3);
        // Each growth copies the elements and destroys the old ones, but every copy hands the same
        // value on, so there is still one instance.
        EXPECT_EQ(Tracked::live, 1);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(AnyContainer, AssignmentStates)
{
    Tracked::live = 0;
    CAnyContainer a(Tracked(1));
    CAnyContainer b(a); // a released, b owner
    a = 5;              // a owns a new value; b keeps the old one
    EXPECT_FALSE(a.IsReleased());
    EXPECT_EQ(CAnyContainerCast<int>(a), 5);
    EXPECT_EQ(CAnyContainerCast<Tracked>(b).value, 1);
    // The first container has moved on to 5, but b still sees the Tracked and keeps it alive.
    EXPECT_EQ(Tracked::live, 1);

    a = a; // self-assignment changes nothing
    // An assignment that freed the target's value before reading the source would have lost the 5.
    EXPECT_EQ(CAnyContainerCast<int>(a), 5);
    EXPECT_FALSE(a.IsReleased());

    CAnyContainer c;
    c = b; // hand-over by assignment
    EXPECT_TRUE(b.IsReleased());
    EXPECT_FALSE(c.IsReleased());
    EXPECT_EQ(CAnyContainerCast<Tracked>(c).value, 1);
    EXPECT_EQ(Tracked::live, 1);

    // Three containers have seen Tracked(1): a dropped it for 5, c drops it here, and b, though
    // released, is now the only one left to keep it alive.
    c = CAnyContainer(); // empty again
    EXPECT_TRUE(c.GetType() == typeid(void));
    EXPECT_EQ(c.ToString(), "");
    EXPECT_EQ(c.GetTypeName(), "");
    EXPECT_EQ(Tracked::live, 1) << "b still reads the value it handed over";
    EXPECT_EQ(CAnyContainerCast<Tracked>(b).value, 1);
    b = 0;
    EXPECT_EQ(Tracked::live, 0) << "the value goes with the last container that sees it";

    // Emptied above, c takes values again, and its held type changes with each assignment.
    c = 2u;
    EXPECT_TRUE(c.GetType() == typeid(unsigned));
    EXPECT_EQ(CAnyContainerCast<unsigned>(c), 2u);
    c = "nick";
    EXPECT_EQ(CAnyContainerCast<std::string>(c), "nick");
    c = Tracked(4);
    EXPECT_EQ(CAnyContainerCast<Tracked>(c).value, 4);
    // Only the value in c remains, since the temporary it was assigned from has been destroyed.
    EXPECT_EQ(Tracked::live, 1);
}

TEST(AnyContainer, CopiesOfAReleasedContainerShareTheValue)
{
    // Every container that sees a value reads it as long as it lives: the holders go with the last
    // container that sees them. ASan and LeakSanitizer catch a read after free, a double delete or a leak.
    Tracked::live = 0;
    {
        CAnyContainer a(Tracked(6));
        CAnyContainer b(a);
        CAnyContainer c(a); // a is released: c counts as an owner and sees the same value
        EXPECT_FALSE(c.IsReleased());
        EXPECT_TRUE(a.IsReleased());
        EXPECT_EQ(Tracked::live, 1) << "a copy must not duplicate the value";
        CAnyContainer d;
        d = a; // the same by assignment
        EXPECT_FALSE(d.IsReleased());
        EXPECT_EQ(Tracked::live, 1);
        b = Tracked(8); // b takes a new value; a, c and d keep reading the old one
        // The old value 6, seen by three containers, and the new value 8, seen by b alone.
        EXPECT_EQ(Tracked::live, 2);
        for (const CAnyContainer* reader : {&a, &c, &d})
            EXPECT_EQ(CAnyContainerCast<Tracked>(*reader).value, 6);
        EXPECT_EQ(CAnyContainerCast<Tracked>(b).value, 8);
    }
    EXPECT_EQ(Tracked::live, 0);

    {
        // The released source outlives every container it handed its value to.
        CAnyContainer source(Tracked(5));
        {
            CAnyContainer local(source);
            EXPECT_TRUE(source.IsReleased());
        }
        // The only owner is gone, yet the value lives. The released mark says who counts as the
        // owner, while the lifetime depends on which containers still see the value.
        EXPECT_EQ(CAnyContainerCast<Tracked>(source).value, 5);
        EXPECT_EQ(source.ToString(), "");
        EXPECT_EQ(Tracked::live, 1);
        source = 7; // a released container takes a new value and becomes an owner
        EXPECT_FALSE(source.IsReleased());
        // source was the last container to see Tracked(5), so taking the int freed it.
        EXPECT_EQ(Tracked::live, 0);
    }

    {
        // Copies of an empty container stay empty; like every copy target they count as owners (of
        // nothing), while the source stays released.
        CAnyContainer empty;
        CAnyContainer copy(empty);
        EXPECT_FALSE(copy.IsReleased());
        EXPECT_TRUE(empty.IsReleased());
        EXPECT_EQ(copy.ToString(), "");
        CAnyContainer assigned(3);
        // Assigning from an empty container discards the 3 and leaves no type behind.
        assigned = empty;
        EXPECT_FALSE(assigned.IsReleased());
        EXPECT_TRUE(assigned.GetType() == typeid(void));
        assigned = 4;
        EXPECT_EQ(CAnyContainerCast<int>(assigned), 4);
    }

    {
        // b reads the holders it handed to a; assigning b back to a is a no-op, the other way round
        // swaps the owner. Neither frees what the other reads.
        CAnyContainer b(Tracked(9));
        CAnyContainer a(b);
        a = b;
        EXPECT_FALSE(a.IsReleased());
        EXPECT_TRUE(b.IsReleased());
        // Both containers see the same holders, so freeing the target's before taking the source's
        // would destroy the very value being handed over.
        b = a;
        EXPECT_FALSE(b.IsReleased());
        EXPECT_TRUE(a.IsReleased());
        EXPECT_EQ(CAnyContainerCast<Tracked>(a).value, 9);
        EXPECT_EQ(Tracked::live, 1);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(AnyContainer, ReleasedListMembership)
{
    CAnyContainer c(1);
    EXPECT_FALSE(c.IsReleased());
    // Marked twice and unmarked once below: if the second mark added another entry, one removal
    // would still leave the container released.
    c.MarkReleased();
    c.MarkReleased();
    EXPECT_TRUE(c.IsReleased());
    c.UnmarkReleased();
    EXPECT_FALSE(c.IsReleased()) << "a container is in the list at most once";
}

TEST(NamedValue, WritableViewsReadOnlyWhatFits)
{
    struct Case
    {
        const char* text;
        int expected; // the variable starts at 100
    };
    // Leading blanks are skipped and reading stops where the integer ends, so "8 apples" gives 8
    // and "0.75" gives 0. That 0 is a value that was read, whereas 3000000000 exceeds INT_MAX and
    // leaves the variable at 100.
    const Case intCases[] = {
        {"-7", -7},
        {" 12 ", 12},
        {"+5", 5},
        {"x", 100},
        {"", 100},
        {"3000000000", 100},
        {"-3000000000", 100},
        {"2147483647", INT_MAX},
        {"8 apples", 8},
        {"0.75", 0},
    };
    for (const Case& c : intCases)
    {
        int variable = 100;
        CNamedValue<int> view("lives", &variable, false);
        view.SetFromString(c.text);
        EXPECT_EQ(variable, c.expected)
            << "int from \"" << c.text << "\": expected " << c.expected << ", got " << variable;
    }

    struct BoolCase
    {
        const char* text;
        // A bool has no third value to mark a refused text, so "true" is tried from both starting
        // values and must keep each of them.
        bool start;
        bool expected;
    };
    const BoolCase boolCases[] = {
        {"1", false, true},  {"0", true, false}, {"true", false, false}, {"true", true, true},
        {"2", false, false}, {"", true, true},   {" 1", false, true},
    };
    for (const BoolCase& c : boolCases)
    {
        bool variable = c.start;
        CNamedValue<bool> view("flag", &variable, false);
        view.SetFromString(c.text);
        EXPECT_EQ(variable, c.expected) << "bool from \"" << c.text << "\" starting " << c.start
                                        << ": expected " << c.expected << ", got " << variable;
        // The text form is a digit and not a word, so SetFromString can read it back.
        EXPECT_EQ(view.ToString(), variable ? "1" : "0");
    }

    unsigned count = 4;
    CNamedValue<unsigned> unsignedView("count", &count, false);
    unsignedView.SetFromString("-1");
    EXPECT_EQ(count, 4u) << "a negative number does not wrap into an unsigned";
    // The largest value of a 32-bit unsigned, so the top of the range is accepted and not treated
    // as an overflow.
    unsignedView.SetFromString("4294967295");
    EXPECT_EQ(count, 4294967295u);
}

TEST(NamedValue, ReadOnlyViewsIgnoreSetFromString)
{
    int i = 3;
    // Without the third argument the view is read-only, even though the variable under it could be
    // written.
    CNamedValue<int> byDefault("i", &i);
    byDefault.SetFromString("9");
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(byDefault.IsConst());

    const int fixed = 4;
    // A const variable can be viewed as well; the view still gives its text.
    CNamedValue<int> overConst("fixed", &fixed);
    overConst.SetFromString("9");
    EXPECT_EQ(fixed, 4);
    EXPECT_TRUE(overConst.IsConst());
    EXPECT_EQ(overConst.ToString(), "4");

    CNamedValue<int> writable("w", &i, false);
    EXPECT_FALSE(writable.IsConst());
    EXPECT_EQ(writable.GetName(), "w");
    EXPECT_EQ(writable.GetTypeName(), typeid(int).name());

    // The view inside a container is read-only too.
    CAnyContainer c(5);
    EXPECT_EQ(c.GetTypeName(), typeid(int).name());
}

TEST(NamedValue, TextForms)
{
    // The types the assertion watches and the console use.
    unsigned u = 4000000000u;
    int n = -12;
    // In ASCII 65 is the letter A, so printing the byte as a character would give "A" instead of
    // "65".
    unsigned char byte = 65;
    std::string text = "two words";
    const char* cText = "plain";
    const char* noText = nullptr;
    Shade shade = Dark;
    // Seven digits against the stream's default precision of six: 1234567 is rounded to
    // 1.23457e+06.
    float f = 1234567.0f;
    int target = 0;
    // A view takes the address of the variable it shows, so each pointer needs a variable of its
    // own.
    int* pointer = &target;
    const int* constPointer = &target;
    int* null = nullptr;
    Tracked tracked(1);
    // The printed form of an address, null included, depends on the standard library, so the
    // expected texts come from a stream instead of being written out.
    std::ostringstream address, nullAddress;
    address << static_cast<const void*>(&target);
    nullAddress << static_cast<const void*>(nullptr);

    struct Case
    {
        const char* what;
        std::string got;
        std::string expected;
    };
    // Each view is a temporary, and the row keeps its text in a string of its own, so nothing in
    // the table refers to a destroyed view.
    const Case cases[] = {
        {"unsigned", CNamedValue<unsigned>("u", &u).ToString(), "4000000000"},
        {"int", CNamedValue<int>("n", &n).ToString(), "-12"},
        {"unsigned char is a number", CNamedValue<unsigned char>("b", &byte).ToString(), "65"},
        {"string", CNamedValue<std::string>("s", &text).ToString(), "two words"},
        {"C text", CNamedValue<const char*>("c", &cText).ToString(), "plain"},
        {"null C text", CNamedValue<const char*>("c", &noText).ToString(), ""},
        {"enum", CNamedValue<Shade>("shade", &shade).ToString(), "9"},
        {"float", CNamedValue<float>("f", &f).ToString(), "1.23457e+06"},
        {"pointer", CNamedValue<int*>("p", &pointer).ToString(), address.str()},
        {"const pointer", CNamedValue<const int*>("p", &constPointer).ToString(), address.str()},
        {"null pointer", CNamedValue<int*>("p", &null).ToString(), nullAddress.str()},
        {"class without writer", CNamedValue<Tracked>("t", &tracked).ToString(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what << ": expected \"" << c.expected << "\", got \"" << c.got
                                     << "\"";
    // Guards the pointer rows above: if the stream printed addresses as nothing, a view without
    // any text would match them too.
    EXPECT_NE(address.str(), "") << "pointers print in the stream's address form";
}
