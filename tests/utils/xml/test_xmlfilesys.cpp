/*
 * Exercises the conversion between C++ values and a tree of CXmlNode in both directions.
 * XmlConvertTo and XmlConvertFrom handle whole values, while CXmlFileSys walks one node in read or
 * write mode and is what a Serialize method receives. Reading keeps a cursor over the children of
 * the current node, and the tests compare logged warnings with exact texts to pin down how that
 * cursor moves. The trees are built by small helpers and belong to the test that made them.
 */
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"
#include "tests/support/logrecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <string>
#include <vector>

namespace
{

using tarn::CAnyContainer;
using tarn::CAnyContainerCast;
using tarn::CPoint;
using tarn::CRect;
using tarn::CXmlFileSys;
using tarn::CXmlNode;
using tarn::XmlConvertFrom;
using tarn::XmlConvertTo;

// Mode values for the CXmlFileSys constructor; the Modes test at the end ties each one to
// IsReading and IsWriting.
const int kRead = 0;
const int kWrite = 1;

using tarn::test::CLogRecorder;

// Adds no line breaks between the entries because the logged messages carry their own.
std::string Show(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "  " + line;
    return out.empty() ? "  (nothing)\n" : out;
}

// The caller owns the result until it is handed to AddChild, after which it is deleted together
// with its parent.
CXmlNode* Element(const std::string& name, const std::string& content = "")
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->SetContent(content);
    return node;
}

// An element named name whose children are named and filled as given.
CXmlNode* Parent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& children)
{
    CXmlNode* node = Element(name);
    for (const auto& child : children)
        node->AddChild(Element(child.first, child.second));
    return node;
}

// Sample object whose single Serialize method serves both directions. The two branches must handle
// the fields in the same order, because a read that does not find its element at the cursor logs a
// warning. SetFile and SetLine supply the position quoted in such warnings.
struct CTestObject
{
    int integer = 0;
    std::vector<int> vector;
    std::list<std::string> list;

    void Serialize(CXmlFileSys* filesys)
    {
        if (!filesys)
            return;
        if (filesys->IsReading())
        {
            filesys->SetFile("xml_tester.cpp");
            filesys->SetLine(39);
            // Asking first keeps the field's value and avoids the warning that a scalar read logs
            // when no children are left. The containers below need no such check, since finding no
            // elements for them is silent.
            if (filesys->HasChild("integer"))
                filesys->Read(integer, "integer");
            filesys->SetLine(41);
            filesys->Read(vector, "vector");
            filesys->SetLine(42);
            filesys->Read(list, "list");
        }
        else if (filesys->IsWriting())
        {
            filesys->SetFile("xml_tester.cpp");
            filesys->SetLine(39);
            filesys->Write(integer, "integer");
            filesys->SetLine(41);
            filesys->Write(vector, "vector");
            filesys->SetLine(42);
            filesys->Write(list, "list");
        }
    }
};

// Holds an object inside an object. The inner one goes through the same Read and Write calls as a
// scalar and gets an element of its own, so its field names cannot clash with the outer ones.
struct CNested
{
    CTestObject inner;
    float scale = 1.0f;
    void Serialize(CXmlFileSys* filesys)
    {
        if (filesys->IsReading())
        {
            if (filesys->HasChild("inner"))
                filesys->Read(inner, "inner");
            if (filesys->HasChild("scale"))
                filesys->Read(scale, "scale");
        }
        else
        {
            filesys->Write(inner, "inner");
            filesys->Write(scale, "scale");
        }
    }
};

// Returns the text a value is stored as. The content is copied out before the node is deleted.
template <class T> std::string Written(const T& value)
{
    CXmlNode* node = XmlConvertTo(value, "v");
    const std::string content = node->GetContent();
    delete node;
    return content;
}

// Loads the text over a given start value and returns the outcome, so a rejected text shows up as
// the start value coming back unchanged.
template <class T> T ReadInto(T start, const std::string& content)
{
    CXmlNode* node = Element("v", content);
    XmlConvertFrom(node, &start);
    delete node;
    return start;
}

TEST(XmlFileSys, WritesAndReadsAnObjectSilently)
{
    CLogRecorder log;
    CTestObject saved;
    saved.integer = 5;
    CXmlNode* root = XmlConvertTo(saved, "Sprite");
    // Only the integer makes a child: the vector and the list are empty, and a container writes
    // one element per entry and nothing for itself.
    ASSERT_EQ(1, root->GetChildCount());
    EXPECT_EQ("Sprite", root->GetName());
    EXPECT_EQ("integer", root->GetChild(0)->GetName());
    EXPECT_EQ("5", root->GetChild(0)->GetContent());

    CTestObject loaded;
    XmlConvertFrom(root, &loaded);
    EXPECT_EQ(5, loaded.integer);
    EXPECT_TRUE(log.texts.empty()) << Show(log.texts);
    delete root;
}

TEST(XmlFileSys, MissingFieldKeepsItsValue)
{
    CLogRecorder log;
    // The node has a child, but none with a name the object asks for, so nothing may be changed or
    // logged.
    CXmlNode* root = Parent("Sprite", {{"other", "1"}});
    CTestObject object;
    object.integer = 77;
    XmlConvertFrom(root, &object);
    EXPECT_EQ(77, object.integer);
    EXPECT_TRUE(log.texts.empty()) << Show(log.texts);

    // Loading from a null node must leave the object as it was.
    XmlConvertFrom(static_cast<CXmlNode*>(nullptr), &object);
    EXPECT_EQ(77, object.integer);
    delete root;
}

// Fields are expected in the order they were written; each read found off the cursor warns once.
TEST(XmlFileSys, ReadOrderAndItsWarnings)
{
    // Messages are compared whole, so any change of wording in the logger calls has to be repeated
    // here. Each case appends the line number and the line break, as in order + "2\n".
    const std::string order =
        "Xml warning a child node wasn't in the place it should be, order fucked up in node: "
        "Obj in file: f.cpp at line ";
    const std::string none =
        "Xml warning, ain't no childs left in the current node: Obj in file: f.cpp at line ";
    using Children = std::vector<std::pair<std::string, std::string>>;
    const Children abc = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    struct Case
    {
        std::string what;
        Children children;
        std::vector<std::string> reads;
        std::vector<std::string> values;
        std::vector<std::string> log;
    };
    // The cursor moves one child on with each successful read, wherever the match was found. In
    // "backwards", reading c while the cursor is on a warns and moves it to b, so the read of a is
    // off the cursor too. Past the last child a read first logs that none are left; then it
    // searches from the start, and a match adds the order warning. That is why the fourth read of
    // "again after the last" logs two lines and still gets "2".
    const Case cases[] = {
        {"in order", abc, {"a", "b", "c"}, {"1", "2", "3"}, {}},
        // The cursor stays on b after the first read, so c is not at the cursor either.
        {"skipping the first", abc, {"b", "c"}, {"2", "3"}, {order + "1\n", order + "2\n"}},
        {"backwards", abc, {"c", "a"}, {"3", "1"}, {order + "1\n", order + "2\n"}},
        {"again after the last",
         abc,
         {"a", "b", "c", "b"},
         {"1", "2", "3", "2"},
         {none + "4\n", order + "4\n"}},
        {"again after the last, first of the name",
         {{"t", "x"}, {"t", "y"}},
         {"t", "t", "t"},
         {"x", "y", "x"},
         {none + "3\n", order + "3\n"}},
        {"missing", abc, {"zz"}, {""}, {}},
        {"missing after the last", {{"a", "1"}}, {"a", "zz"}, {"1", ""}, {none + "2\n"}},
        {"no children", {}, {"a"}, {""}, {none + "1\n"}},
    };
    for (const Case& c : cases)
    {
        CLogRecorder log;
        CXmlNode* root = Parent("Obj", c.children);
        CXmlFileSys filesys(root, kRead);
        filesys.SetFile("f.cpp");
        std::vector<std::string> got;
        for (size_t i = 0; i < c.reads.size(); ++i)
        {
            // Numbers the reads from 1, so the line in a warning tells which read caused it.
            filesys.SetLine(static_cast<int>(i) + 1);
            // A fresh empty string for each read makes a missing element show as "" instead of the
            // previous value.
            std::string value;
            filesys.Read(value, c.reads[i]);
            got.push_back(value);
        }
        EXPECT_EQ(c.values, got) << c.what;
        EXPECT_EQ(c.log, log.texts) << c.what << ": expected\n" << Show(c.log) << "got\n" << Show(log.texts);
        // The tree is deleted while filesys is still in scope, so CXmlFileSys must neither own its
        // node nor touch it when it is destroyed.
        delete root;
    }
}

TEST(XmlFileSys, HasChildLooksEverywhereWithoutMovingTheCursor)
{
    CXmlNode* root = Parent("Obj", {{"a", "1"}, {"b", "2"}});
    CXmlFileSys filesys(root, kRead);
    // Asks for b before a: the answer must not depend on the position. Names are case-sensitive,
    // and an empty name matches nothing here.
    EXPECT_TRUE(filesys.HasChild("b"));
    EXPECT_TRUE(filesys.HasChild("a"));
    EXPECT_FALSE(filesys.HasChild("A"));
    EXPECT_FALSE(filesys.HasChild(""));
    CLogRecorder log;
    // Had HasChild moved the cursor, finding a and then b would log order warnings. The single
    // message expected comes from the search for c, made when no children are left.
    EXPECT_EQ(root->GetChild(0), filesys.FindChild("a"));
    EXPECT_EQ(root->GetChild(1), filesys.FindChild("b"));
    EXPECT_EQ(nullptr, filesys.FindChild("c"));
    EXPECT_EQ(1u, log.texts.size()) << Show(log.texts);
    delete root;
}

TEST(XmlFileSys, ScalarsAreWrittenAsStreamText)
{
    struct Case
    {
        std::string what;
        std::string got;
        std::string expected;
    };
    // Floating-point values get the six significant digits of a default stream, so precision is
    // lost: 1234567 becomes 1.23457e+06, which reads back as 1234570. The long cases assume a
    // 64-bit long, and the text of a null pointer is up to the standard library. Strings are
    // stored as they are, with no escaping and no trimming.
    const Case cases[] = {
        {"int", Written(-42), "-42"},
        {"unsigned int", Written(4000000000u), "4000000000"},
        {"short", Written(static_cast<short>(-7)), "-7"},
        {"unsigned short", Written(static_cast<unsigned short>(65535)), "65535"},
        {"long", Written(-1234567890123L), "-1234567890123"},
        {"unsigned long", Written(18446744073709551615UL), "18446744073709551615"},
        {"bool true", Written(true), "1"},
        {"bool false", Written(false), "0"},
        {"float 0.1", Written(0.1f), "0.1"},
        {"float 0.5", Written(0.5f), "0.5"},
        {"float 100", Written(100.0f), "100"},
        {"float 1234567", Written(1234567.0f), "1.23457e+06"},
        {"double", Written(2.0 / 3.0), "0.666667"},
        {"long double", Written(static_cast<long double>(1e-7)), "1e-07"},
        {"null pointer", Written(static_cast<void*>(nullptr)), "0"},
        {"string stored raw", Written(std::string("a &amp; b <c>")), "a &amp; b <c>"},
        {"string with blanks", Written(std::string("  x  ")), "  x  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.got) << c.what << ": expected \"" << c.expected << "\", got \"" << c.got
                                     << "\"";
}

// Text that does not read as the type leaves the field as it was.
TEST(XmlFileSys, ScalarsAreReadOrLeftUnchanged)
{
    // Results of all the integer types are compared as long long. The unsigned long result needs a
    // cast because brace initialization rejects that narrowing conversion.
    struct Case
    {
        std::string content;
        long long expected;
        long long got;
    };
    // The start value differs from what a wrong conversion would give. 3000000000 is above the int
    // maximum of 2147483647, so -1 stays. "-1" must be refused for unsigned types, where a bare
    // stream read would wrap it to 4294967295. Trailing text is tolerated, so "12abc" gives 12.
    // For bool only 0 and 1 count: "2" leaves true and "-1" leaves false.
    const Case ints[] = {
        {"12", 12, ReadInto(-1, "12")},
        {"  -5", -5, ReadInto(-1, "  -5")},
        {"12abc", 12, ReadInto(-1, "12abc")},
        {"", -1, ReadInto(-1, "")},
        {"abc", -1, ReadInto(-1, "abc")},
        {"3000000000 (int)", -1, ReadInto(-1, "3000000000")},
        {"-3000000000 (int)", -1, ReadInto(-1, "-3000000000")},
        {"-1 (unsigned)", 7, ReadInto(7u, "-1")},
        {"4294967296 (unsigned)", 7, ReadInto(7u, "4294967296")},
        {"4294967295 (unsigned)", 4294967295LL, ReadInto(7u, "4294967295")},
        {"40000 (short)", 3, ReadInto(static_cast<short>(3), "40000")},
        {"-1 (unsigned short)", 3, ReadInto(static_cast<unsigned short>(3), "-1")},
        {"-1 (unsigned long)", 3, static_cast<long long>(ReadInto(3UL, "-1"))},
        {"99999999999999999999 (long)", 3, ReadInto(3L, "99999999999999999999")},
        {"1 (bool)", 1, ReadInto(false, "1")},
        {"0 (bool)", 0, ReadInto(true, "0")},
        {"true (bool)", 0, ReadInto(false, "true")},
        {"2 (bool)", 1, ReadInto(true, "2")},
        {"-1 (bool)", 0, ReadInto(false, "-1")},
    };
    for (const Case& c : ints)
        EXPECT_EQ(c.expected, c.got) << "\"" << c.content << "\": expected " << c.expected << ", got "
                                     << c.got;

    struct FloatCase
    {
        std::string content;
        double expected;
        double got;
    };
    // 1e39 exceeds the largest float, about 3.4e38, and 1e999 the largest double, so both leave 9
    // in place. The other expected values are exact in binary, which is why plain equality is
    // enough.
    const FloatCase floats[] = {
        {"0.5", 0.5, ReadInto(9.0f, "0.5")},
        {"1.23457e+06", 1234570.0, ReadInto(9.0f, "1.23457e+06")},
        {" 2.5xyz", 2.5, ReadInto(9.0, " 2.5xyz")},
        {"x", 9.0, ReadInto(9.0f, "x")},
        {"", 9.0, ReadInto(9.0, "")},
        {"1e39 (float)", 9.0, ReadInto(9.0f, "1e39")},
        {"1e999 (double)", 9.0, ReadInto(9.0, "1e999")},
        {"-0.25 (long double)", -0.25, static_cast<double>(ReadInto(static_cast<long double>(9), "-0.25"))},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(c.expected, c.got) << "\"" << c.content << "\": expected " << c.expected << ", got "
                                     << c.got;

    // A string takes the whole content with its blanks, and empty content is a valid value that
    // replaces the old text, unlike for numbers.
    EXPECT_EQ("  x y  ", ReadInto(std::string("old"), "  x y  "));
    EXPECT_EQ("", ReadInto(std::string("old"), ""));
    int dummy = 0;
    void* address = &dummy;
    // The address makes the trip as text and is only compared, never followed.
    EXPECT_EQ(address, ReadInto(static_cast<void*>(nullptr), Written(address)));
}

// Rectangles and points are stored as attributes, not as children or content. Written attributes
// hold an int, while the hand-built ones hold strings, and loading must accept both.
TEST(XmlFileSys, RectAndPointAsAttributes)
{
    CXmlNode* rect = XmlConvertTo(CRect(1, -2, 30, 40), "rect");
    EXPECT_EQ("", rect->GetContent());
    ASSERT_EQ(4, rect->GetAttributeCount());
    const char* names[] = {"x", "y", "w", "h"};
    const int values[] = {1, -2, 30, 40};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(names[i], rect->GetAttributeName(i));
        EXPECT_EQ(typeid(int), rect->GetAttributeValue(i).GetType()) << names[i];
        EXPECT_EQ(values[i], CAnyContainerCast<int>(rect->GetAttributeValue(i))) << names[i];
    }
    // None of the saved numbers is 9, so a member that was not loaded would be noticed.
    CRect back(9, 9, 9, 9);
    XmlConvertFrom(rect, &back);
    EXPECT_TRUE(back == CRect(1, -2, 30, 40));
    delete rect;

    // Attributes read from a file are strings; a missing one leaves its member alone.
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> attributes;
        CRect expected;
    };
    // The second case lists h before w and expects (9,9,4,-3): attributes are matched by name, not
    // by position.
    const Case cases[] = {
        {{{"x", "5"}}, CRect(5, 9, 9, 9)},
        {{{"h", "-3"}, {"w", "4"}}, CRect(9, 9, 4, -3)},
        {{}, CRect(9, 9, 9, 9)},
    };
    for (const Case& c : cases)
    {
        CXmlNode* node = Element("rect");
        for (const auto& a : c.attributes)
            node->AddAttribute(a.first, CAnyContainer(a.second));
        CRect got(9, 9, 9, 9);
        XmlConvertFrom(node, &got);
        EXPECT_TRUE(c.expected == got)
            << "expected (" << c.expected.x << "," << c.expected.y << "," << c.expected.w << ","
            << c.expected.h << "), got (" << got.x << "," << got.y << "," << got.w << "," << got.h << ")";
        delete node;
    }

    CXmlNode* point = XmlConvertTo(CPoint(3, -4), "p");
    ASSERT_EQ(2, point->GetAttributeCount());
    CPoint p(0, 0);
    XmlConvertFrom(point, &p);
    EXPECT_EQ(3, p.x);
    EXPECT_EQ(-4, p.y);
    delete point;
    CXmlNode* onlyY = Element("p");
    // With only y given, "8" is converted to 8 and x keeps its 1.
    onlyY->AddAttribute("y", CAnyContainer(std::string("8")));
    CPoint q(1, 1);
    XmlConvertFrom(onlyY, &q);
    EXPECT_EQ(1, q.x);
    EXPECT_EQ(8, q.y);
    delete onlyY;
}

TEST(XmlFileSys, VectorsAndListsAreRepeatedElements)
{
    CLogRecorder log;
    // The vector elements are deliberately split up by others. A container read gathers every
    // child of its name in document order and logs no order warning for the gaps.
    CXmlNode* root = Parent("Obj", {{"vector", "1"},
                                    {"other", "x"},
                                    {"vector", "2"},
                                    {"list", "one two"},
                                    {"list", ""},
                                    {"vector", "bad"}});
    CXmlFileSys filesys(root, kRead);
    std::vector<int> numbers = {7};
    filesys.Read(numbers, "vector");
    // Reading appends, so the 7 already present stays in front. The text "bad" does not read as an
    // int, yet its element still adds an entry, which keeps the initial 0.
    EXPECT_EQ((std::vector<int>{7, 1, 2, 0}), numbers);
    std::list<std::string> words;
    filesys.Read(words, "list");
    // Each element is one entry: "one two" is not split at the blank, and an empty element gives
    // an empty string.
    EXPECT_EQ((std::list<std::string>{"one two", ""}), words);
    std::vector<float> none;
    filesys.Read(none, "nothing");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.texts.empty()) << Show(log.texts);
    delete root;

    CXmlNode* out = Element("Obj");
    CXmlFileSys writer(out, kWrite);
    writer.Write(std::vector<int>{1, 2}, "vector");
    writer.Write(std::list<std::string>{"a", "b c"}, "list");
    // The entries of a vector<bool> are proxy objects and not real bools, so this case needs its
    // own check; they must come out as 1 and 0.
    writer.Write(std::vector<bool>{true, false}, "flag");
    // Entries are written as siblings directly under the node with no enclosing element, so the
    // two containers simply follow each other.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"vector", "1"}, {"vector", "2"}, {"list", "a"}, {"list", "b c"}, {"flag", "1"}, {"flag", "0"}};
    ASSERT_EQ(static_cast<int>(expected.size()), out->GetChildCount());
    for (int i = 0; i < out->GetChildCount(); ++i)
    {
        EXPECT_EQ(expected[i].first, out->GetChild(i)->GetName()) << "child " << i;
        EXPECT_EQ(expected[i].second, out->GetChild(i)->GetContent()) << "child " << i;
    }
    delete out;
}

TEST(XmlFileSys, NestedObjectsGetTheirOwnElementAndCursor)
{
    CLogRecorder log;
    CNested saved;
    saved.inner.integer = 3;
    saved.inner.vector = {4, 5};
    saved.inner.list = {"six"};
    saved.scale = 0.25f;
    CXmlNode* root = XmlConvertTo(saved, "Root");
    ASSERT_EQ(2, root->GetChildCount());
    EXPECT_EQ("inner", root->GetChild(0)->GetName());
    // One integer, two vector entries and one list entry make four children.
    EXPECT_EQ(4, root->GetChild(0)->GetChildCount());
    EXPECT_EQ("scale", root->GetChild(1)->GetName());

    CNested loaded;
    XmlConvertFrom(root, &loaded);
    EXPECT_EQ(3, loaded.inner.integer);
    EXPECT_EQ((std::vector<int>{4, 5}), loaded.inner.vector);
    EXPECT_EQ((std::list<std::string>{"six"}), loaded.inner.list);
    EXPECT_EQ(0.25f, loaded.scale);
    // Silence shows that each level has its own cursor: the four reads inside "inner" must leave
    // the outer cursor on "scale".
    EXPECT_TRUE(log.texts.empty()) << Show(log.texts);
    delete root;
}

// StartNode adds a child and makes it current, so the attributes that follow land on it; EndNode
// makes the parent current again and returns it.
TEST(XmlFileSys, StartAndEndNode)
{
    CXmlNode* root = Element("root");
    CXmlFileSys filesys(root, kWrite);
    filesys.SetFile("signal.cpp");
    filesys.SetLine(12);
    filesys.StartNode("Slot");
    filesys.AddAttribute("target", CAnyContainer(std::string("test1")));
    // A repeated attribute name is ignored and the first value stays, as checked below with
    // "test1".
    filesys.AddAttribute("target", CAnyContainer(std::string("ignored")));
    filesys.AddAttribute("function", CAnyContainer(std::string("TestSlot")));
    EXPECT_EQ("Slot", filesys.GetCurrentNode()->GetName());
    {
        // A recorder in its own block keeps the messages of this EndNode apart from those of the
        // later one.
        CLogRecorder log;
        EXPECT_EQ(root, filesys.EndNode("Slot"));
        EXPECT_TRUE(log.texts.empty()) << Show(log.texts);
    }
    ASSERT_EQ(1, root->GetChildCount());
    CXmlNode* slot = root->GetChild(0);
    EXPECT_EQ("test1", CAnyContainerCast<std::string>(slot->GetAttribute("target")));
    EXPECT_EQ("TestSlot", CAnyContainerCast<std::string>(slot->GetAttribute("function")));

    filesys.StartNode("A");
    {
        CLogRecorder log;
        // A wrong name is reported but the current node is closed all the same, so the caller is
        // back at root. The message gives the name passed in first and then the name of the open
        // node.
        EXPECT_EQ(root, filesys.EndNode("B"));
        const std::vector<std::string> expected = {
            "Xml warning, trying to end a different node: B should end: A in file: signal.cpp at line 12\n"};
        EXPECT_EQ(expected, log.texts) << Show(log.texts);
    }

    // Past the root there is no current node: writes are dropped, nothing breaks.
    EXPECT_EQ(nullptr, filesys.EndNode("root"));
    // Calling again with no current node left must give null once more.
    EXPECT_EQ(nullptr, filesys.EndNode("root"));
    filesys.Write(5, "lost");
    filesys.StartNode("lost");
    filesys.AddAttribute("x", CAnyContainer(1));
    EXPECT_FALSE(filesys.HasChild("Slot"));
    EXPECT_EQ(nullptr, filesys.FindChild("Slot"));
    // The two children are Slot and A; neither attempt to add "lost" has reached the tree.
    EXPECT_EQ(2, root->GetChildCount());
    delete root;
}

TEST(XmlFileSys, Modes)
{
    // Both objects work on one node that lives on the stack, which is possible because CXmlFileSys
    // does not delete the node it is given.
    CXmlNode node;
    CXmlFileSys reading(&node, kRead);
    CXmlFileSys writing(&node, kWrite);
    EXPECT_TRUE(reading.IsReading());
    EXPECT_FALSE(reading.IsWriting());
    EXPECT_TRUE(writing.IsWriting());
    EXPECT_FALSE(writing.IsReading());
    EXPECT_EQ(&node, reading.GetCurrentNode());
    // StartNode builds only when writing.
    reading.StartNode("x");
    EXPECT_EQ(0, node.GetChildCount());
    EXPECT_EQ(&node, reading.GetCurrentNode());
}

} // namespace
