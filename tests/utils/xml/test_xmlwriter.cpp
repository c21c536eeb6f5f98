/*
 * Checks the exact bytes that trees and objects are written as, and what of them comes back when
 * they are read. Trees are built by hand or parsed, written into a string and compared with
 * literal text; several tests then parse that text again and compare once more. Two small structs
 * take the same path through files by way of XmlSaveToFile and XmlLoadFromFile. The expected texts
 * fix the layout: two blanks of indent per level, content on a line of its own, attributes sorted
 * by name. Trees are raw pointers, and the tests delete the root and leave the children to it.
 */
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/cxmlwriter.h"
#include "tarn/utils/xml/xmlfile.h"
#include "tests/support/files.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using tarn::CAnyContainer;
using tarn::CAnyContainerCast;
using tarn::CXmlFileSys;
using tarn::CXmlNode;

// The caller owns the node until it is passed to AddChild; from then on it goes with its parent.
// Empty content, the default, means the writer puts no content line.
CXmlNode* Element(const std::string& name, const std::string& content = "")
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->SetContent(content);
    return node;
}

// Leaves the node with the caller, so a tree can be written more than once and must be deleted
// afterwards.
std::string Write(CXmlNode* node)
{
    std::ostringstream out;
    tarn::CXmlWriter writer;
    writer.WriteNode(node, out);
    return out.str();
}

// Parses text given as lines of a string stream by way of ParseLine, the way ParseFile hands them on.
CXmlNode* Parse(const std::string& text)
{
    tarn::CXmlTreeBuilder builder;
    tarn::CXmlParser parser;
    parser.SetHandler(&builder);
    builder.StartDocument();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        parser.ParseLine(line);
    builder.EndDocument();
    // The builder is destroyed on return but the tree is not, so the caller has to delete it. Null
    // if the text held no element.
    return builder.GetRoot();
}

using tarn::test::ReadFile;

// One function serves both directions, with the child's name tying them together. A missing child
// leaves the integer at the value it had before loading.
struct CIntegerObject
{
    int integer = 0;
    void Serialize(CXmlFileSys* filesys)
    {
        if (filesys->IsReading())
        {
            filesys->SetLine(__LINE__);
            filesys->SetFile(__FILE__);
            if (filesys->HasChild("integer"))
                filesys->Read(integer, "integer");
        }
        else if (filesys->IsWriting())
        {
            filesys->SetLine(__LINE__);
            filesys->SetFile(__FILE__);
            filesys->Write(integer, "integer");
        }
    }
};

// The second field is there to be read after the first: if markup inside text ended its element
// early or swallowed what follows, other would come back wrong.
struct CTextObject
{
    std::string text;
    std::string other;
    void Serialize(CXmlFileSys* filesys)
    {
        if (filesys->IsReading())
        {
            if (filesys->HasChild("text"))
                filesys->Read(text, "text");
            if (filesys->HasChild("other"))
                filesys->Read(other, "other");
        }
        else
        {
            filesys->Write(text, "text");
            filesys->Write(other, "other");
        }
    }
};

// Content sits one level deeper than its own tag: the integer's tag has two blanks and the 5 has
// four.
TEST(XmlWriter, SpriteWithOneIntegerByteForByte)
{
    CXmlNode* root = Element("Sprite");
    root->AddChild(Element("integer", "5"));
    EXPECT_EQ("<Sprite>\n  <integer>\n    5\n  </integer>\n</Sprite>\n", Write(root));
    delete root;
}

TEST(XmlWriter, Forms)
{
    struct Case
    {
        std::string what;
        CXmlNode* node;
        std::string expected;
    };
    // Added as y, x, h, W but written as W, h, x, y: names are sorted by byte, and capitals come
    // before small letters. The integers are written as decimal text.
    CXmlNode* attributes = Element("rect");
    attributes->AddAttribute("y", CAnyContainer(4));
    attributes->AddAttribute("x", CAnyContainer(3));
    attributes->AddAttribute("h", CAnyContainer(2));
    attributes->AddAttribute("W", CAnyContainer(std::string("capital")));

    // An element's own content is written before its children, at the same indent as their tags.
    CXmlNode* nested = Element("a", "top");
    CXmlNode* b = Element("b");
    b->AddChild(Element("c", "deep"));
    nested->AddChild(b);
    nested->AddChild(Element("d"));

    // The same characters in both places show the difference: a double quote becomes an entity in
    // the value but stays plain in the content.
    CXmlNode* escaped = Element("t", "a < b && \"c\" > 'd'");
    escaped->AddAttribute("v", CAnyContainer(std::string("<\"q\" & 'r'>")));

    // The second line of the content with a break starts at the margin, because indent is put only
    // in front of the content as a whole. The table holds raw pointers, and the loop below deletes
    // each tree once its text has been compared.
    const Case cases[] = {
        {"empty element", Element("e"), "<e>\n</e>\n"},
        {"attributes in byte order of names, blank before >", attributes,
         "<rect W=\"capital\" h=\"2\" x=\"3\" y=\"4\" >\n</rect>\n"},
        {"nesting", nested,
         "<a>\n  top\n  <b>\n    <c>\n      deep\n    </c>\n  </b>\n  <d>\n  </d>\n</a>\n"},
        {"escaping", escaped,
         "<t v=\"&lt;&quot;q&quot; &amp; 'r'&gt;\" >\n  a &lt; b &amp;&amp; \"c\" &gt; 'd'\n</t>\n"},
        {"content with a line break is written as it is", Element("m", "one\ntwo"),
         "<m>\n  one\ntwo\n</m>\n"},
    };
    for (const Case& c : cases)
    {
        const std::string got = Write(c.node);
        EXPECT_EQ(c.expected, got) << c.what << ": expected\n" << c.expected << "got\n" << got;
        delete c.node;
    }
}

// Writing has to turn the 12 into text without storing that text in the node. Were it stored, the
// attribute would hold a string afterwards and the type check would fail.
TEST(XmlWriter, KeepsTheNodesOwnAttributeValues)
{
    CXmlNode* node = Element("p");
    node->AddAttribute("x", CAnyContainer(12));
    Write(node);
    Write(node);
    EXPECT_EQ(12, CAnyContainerCast<int>(node->GetAttribute("x")));
    EXPECT_EQ(typeid(int), node->GetAttribute("x").GetType());
    delete node;
}

TEST(XmlWriter, DeepTreeIsWrittenWithoutRecursion)
{
    CXmlNode* root = Element("a");
    CXmlNode* node = root;
    const int depth = 2000;
    // Starts at 1 because the root is already the first level.
    for (int i = 1; i < depth; ++i)
    {
        CXmlNode* child = Element("a");
        node->AddChild(child);
        node = child;
    }
    const std::string text = Write(root);
    // The innermost of 2000 levels has 1999 above it, so its tag follows 3998 blanks. The line
    // feed in front makes the match exact, as more blanks would otherwise match too.
    EXPECT_NE(std::string::npos, text.find("\n" + std::string(2 * (depth - 1), ' ') + "<a>\n"));
    CXmlNode* back = Parse(text);
    int levels = 0;
    for (CXmlNode* n = back; n; n = n->GetChildCount() ? n->GetChild(0) : nullptr)
        ++levels;
    EXPECT_EQ(depth, levels);
    delete back;
    delete root;
}

// What the writer writes, the parser reads back into the same tree.
TEST(XmlWriter, ParseThenWriteRoundTrips)
{
    // These come back unchanged because they are already in the writer's form: attributes sorted,
    // two blanks per level, each content on one line. Other spacing would be read as well but
    // written differently.
    const std::string documents[] = {
        "<Sprite>\n  <integer>\n    5\n  </integer>\n</Sprite>\n",
        "<Sprite type=\"text\" >\n  <rect h=\"20\" w=\"10\" x=\"-1\" y=\"2\" >\n  </rect>\n  <list>\n    one "
        "two\n"
        "  </list>\n  <list>\n    &lt;&amp;&gt; \"'\n  </list>\n</Sprite>\n",
        "<a v=\"&quot;&lt;&gt;&amp;\" w=\"\" >\n  <b>\n    <c>\n    </c>\n  </b>\n</a>\n",
    };
    for (const std::string& document : documents)
    {
        CXmlNode* root = Parse(document);
        const std::string again = Write(root);
        EXPECT_EQ(document, again) << "expected\n" << document << "got\n" << again;
        delete root;
    }
}

// The first place where two long texts differ, with a little of each from there.
std::string FirstDifference(const std::string& expected, const std::string& got)
{
    // Keeps failure messages short for texts of many thousand bytes, and returns an empty string
    // if they are equal. For "abc" and "abd" it reports byte 2 of 3 with "c" and "d". If one text
    // is the beginning of the other, the shorter one shows an empty piece, as substr allows a
    // start at the very end.
    std::string::size_type at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        ++at;
    if (at == expected.size() && at == got.size())
        return "";
    return "at byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + ": expected \"" +
           expected.substr(at, 40) + "\", got \"" + got.substr(at, 40) + "\"";
}

// A small tree of each shape: written byte for byte as the writer has always written it, and read back
// into a tree that writes the same bytes again.
TEST(XmlWriter, SmallTreesOfEachShapeByteForByteAndBack)
{
    struct Case
    {
        std::string shape;
        CXmlNode* tree;
        std::string expected;
    };

    CXmlNode* wide = Element("list");
    wide->AddChild(Element("item", "one"));
    wide->AddChild(Element("item", "two & three"));
    wide->AddChild(Element("item"));
    CXmlNode* marked = Element("item", "four");
    marked->AddAttribute("id", CAnyContainer(4));
    wide->AddChild(marked);

    CXmlNode* deep = Element("a", "top");
    CXmlNode* level = deep;
    for (const char* name : {"b", "c", "d"})
    {
        // The element c gets no content, so the expected text has no content line for it, yet its
        // child d is still indented one level deeper.
        CXmlNode* child = Element(name, name[0] == 'c' ? "" : std::string("in ") + name);
        level->AddChild(child);
        level = child;
    }

    // Text that looks like an entity is escaped again, "&lt;" to "&amp;lt;", so that reading gives
    // back the characters as typed and not a "<".
    CXmlNode* text = Element("text", "a long line with <tags>, \"quotes\", 'apostrophes' & ampersands &amp; "
                                     "entities that stay as they are: &lt; &#65; ... and the end");

    CXmlNode* many = Element("sprite");
    // Picked to tell byte order from other orders: capitals first, then "_", then small letters,
    // and b10 before b9 because "1" is less than "9". Every third value is an integer, such as 30
    // for b10, the others are strings.
    const char* names[] = {"z", "B", "a", "b10", "b9", "_", "Z", "x", "m", "A"};
    for (int i = 0; i < 10; ++i)
        many->AddAttribute(names[i],
                           i % 3 == 0 ? CAnyContainer(i * 10) : CAnyContainer(std::string("v ") + names[i]));
    many->AddAttribute("q", CAnyContainer(std::string("\"<&>\"")));
    many->AddAttribute("e", CAnyContainer(std::string()));
    // The name z is taken already, with the value 0, and the expected text shows that the first
    // value stays.
    many->AddAttribute("z", CAnyContainer(std::string("second z")));

    const Case cases[] = {
        {"wide", wide,
         "<list>\n  <item>\n    one\n  </item>\n  <item>\n    two &amp; three\n  </item>\n  <item>\n  "
         "</item>\n"
         "  <item id=\"4\" >\n    four\n  </item>\n</list>\n"},
        {"deep", deep,
         "<a>\n  top\n  <b>\n    in b\n    <c>\n      <d>\n        in d\n      </d>\n    </c>\n  "
         "</b>\n</a>\n"},
        {"long text", text,
         "<text>\n  a long line with &lt;tags&gt;, \"quotes\", 'apostrophes' &amp; ampersands &amp;amp; "
         "entities "
         "that stay as they are: &amp;lt; &amp;#65; ... and the end\n</text>\n"},
        {"many attributes", many,
         "<sprite A=\"90\" B=\"v B\" Z=\"60\" _=\"v _\" a=\"v a\" b10=\"30\" b9=\"v b9\" e=\"\" m=\"v m\" "
         "q=\"&quot;&lt;&amp;&gt;&quot;\" x=\"v x\" z=\"0\" >\n</sprite>\n"},
    };
    for (const Case& c : cases)
    {
        const std::string got = Write(c.tree);
        EXPECT_EQ(c.expected, got) << c.shape << ": expected\n" << c.expected << "got\n" << got;
        CXmlNode* back = Parse(got);
        // Compares written bytes and not the trees themselves, because types do not survive: the
        // id added as the integer 4 is read back as a string, but both are written alike.
        const std::string again = Write(back);
        EXPECT_EQ(c.expected, again) << c.shape << " read back: expected\n" << c.expected << "got\n" << again;
        delete back;
        delete c.tree;
    }
}

// Files of each shape, large enough that work done again for every attribute, child, level or line
// would show: read from a file into the tree they describe and written back to the same bytes.
TEST(XmlWriter, LargeFilesOfEachShapeReadAndWriteBackTheSameBytes)
{
    const int wideChildren = 20000;
    std::string wide = "<list>\n";
    for (int i = 0; i < wideChildren; ++i)
        wide += "  <item n=\"" + std::to_string(i) + "\" >\n    entry &lt;" + std::to_string(i) +
                "&gt;\n  </item>\n";
    wide += "</list>\n";

    // Goes down with a number as content on each level, then back up for the end tags; the second
    // loop counts from 399 to 0, so each end tag gets the indent of its start tag.
    const int depth = 400;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep +=
            std::string(2 * i, ' ') + "<level>\n" + std::string(2 * i + 2, ' ') + std::to_string(i) + "\n";
    for (int i = depth; i-- > 0;)
        deep += std::string(2 * i, ' ') + "</level>\n";

    // Built side by side: words is what stands in the file, decoded what the tree must hold. At i
    // = 3 one gets "&amp; word3 " and the other "& word3 ". The final "end" matters, since a blank
    // at the end would be trimmed on reading.
    std::string words, decoded;
    for (int i = 0; i < 40000; ++i)
    {
        words += (i % 7 == 3 ? "&amp; word" : "word") + std::to_string(i) + " ";
        decoded += (i % 7 == 3 ? "& word" : "word") + std::to_string(i) + " ";
    }
    words += "end";
    decoded += "end";
    const std::string longText = "<text>\n  " + words + "\n</text>\n";

    const int attributeCount = 20000;
    std::string many = "<element ";
    for (int i = 0; i < attributeCount; ++i)
    {
        // Counting from 100000 gives each number six digits, so byte order of the names equals
        // counting order. The writer then keeps the file's order, and position i holds the
        // attribute made for i.
        const std::string number = std::to_string(100000 + i);
        many += "a" + number + "=\"v " + number + "\" ";
    }
    many += ">\n</element>\n";

    struct Case
    {
        std::string shape;
        std::string text;
        // What the tree must hold: its children, its depth, its content, its attributes.
        int children;
        int levels;
        std::string content;
        int attributes;
    };
    // Levels are counted along the first children: the wide list has 2 however many items it
    // holds, and the deep one has a single child per level. The deep root's content is "0", the
    // number of its own level.
    const Case cases[] = {
        {"wide", wide, wideChildren, 2, "", 0},
        {"deep", deep, 1, depth, "0", 0},
        {"long text", longText, 0, 1, decoded, 0},
        {"many attributes", many, 0, 1, "", attributeCount},
    };
    tarn::test::ScratchDir scratch;
    for (const Case& c : cases)
    {
        tarn::test::WriteFile("shape.xml", c.text);
        tarn::CXmlParser parser;
        tarn::CXmlTreeBuilder builder;
        parser.SetHandler(&builder);
        parser.ParseFile("shape.xml");
        // Takes over the tree from the builder, so it is also deleted when an ASSERT leaves the
        // test early.
        std::unique_ptr<CXmlNode> root(builder.GetRoot());
        ASSERT_NE(nullptr, root.get()) << c.shape;

        int levels = 0;
        for (CXmlNode* n = root.get(); n; n = n->GetChildCount() ? n->GetChild(0) : nullptr)
            ++levels;
        EXPECT_EQ(c.children, root->GetChildCount()) << c.shape;
        EXPECT_EQ(c.levels, levels) << c.shape;
        EXPECT_EQ("", FirstDifference(c.content, root->GetContent())) << c.shape << " content";
        EXPECT_EQ(c.attributes, root->GetAttributeCount()) << c.shape;
        // First, middle and last: positions 0, 10000 and 19999 for the file with many attributes.
        // For the shapes without attributes these are 0, 0 and -1, and the range check skips them.
        for (int i : {0, c.attributes / 2, c.attributes - 1})
        {
            if (i < 0 || i >= c.attributes)
                continue;
            const std::string number = std::to_string(100000 + i);
            EXPECT_EQ("a" + number, root->GetAttributeName(i)) << c.shape << " position " << i;
            EXPECT_EQ("v " + number, CAnyContainerCast<std::string>(root->GetAttributeValue(i)))
                << c.shape << " position " << i;
        }

        const std::string written = Write(root.get());
        EXPECT_EQ("", FirstDifference(c.text, written)) << c.shape;
    }
}

// Text holding each of the characters that mean something to the format survives save and load.
TEST(XmlWriter, TextSurvivesSaveAndLoad)
{
    tarn::test::ScratchDir scratch;
    // Each would be damaged if left unescaped: "x</text>y" would end its element early, "<!-- c
    // -->" would be taken for a tag and ignored, and "&amp;" would come back as a single "&".
    const std::string texts[] = {
        "a & b",       "a < b",        "a > b",     "say \"hi\"", "it's", "&amp;",
        "&lt;tag&gt;", "<a x=\"1\"/>", "x</text>y", "<!-- c -->", "&",    "a &amp; b",
    };
    for (const std::string& text : texts)
    {
        CTextObject saved;
        saved.text = text;
        saved.other = "after";
        tarn::XmlSaveToFile(saved, "text.xml", "Root");
        CTextObject loaded;
        tarn::XmlLoadFromFile(loaded, "text.xml", "Root");
        EXPECT_EQ(text, loaded.text) << "expected \"" << text << "\", got \"" << loaded.text << "\"";
        EXPECT_EQ("after", loaded.other) << "after \"" << text << "\"";
    }
}

// Content is trimmed of blanks and tabs at both ends and its lines are joined.
TEST(XmlWriter, TextLosesOuterBlanksAndLineBreaks)
{
    tarn::test::ScratchDir scratch;
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // The writer puts a line feed in content out unchanged, so the text returns as two lines. Each
    // is trimmed before they are joined without a separator, which is why "one \n two" also loses
    // the blanks around the break.
    const Case cases[] = {
        {"  x  ", "x"}, {"\tx y\t", "x y"}, {"one\ntwo", "onetwo"}, {"one \n two", "onetwo"}};
    for (const Case& c : cases)
    {
        CTextObject saved;
        saved.text = c.text;
        tarn::XmlSaveToFile(saved, "text.xml", "Root");
        CTextObject loaded;
        tarn::XmlLoadFromFile(loaded, "text.xml", "Root");
        EXPECT_EQ(c.expected, loaded.text)
            << "expected \"" << c.expected << "\", got \"" << loaded.text << "\"";
    }
}

TEST(XmlWriter, AttributeValuesSurviveAWriteAndARead)
{
    // Unlike content, a quoted value keeps its outer blanks, and an "=" inside it doesn't start
    // another attribute. The empty string must come back as an attribute that is present, not as a
    // missing one.
    const std::string values[] = {"a & b",    "<x>", "\"q\"", "it's", "two words",
                                  " padded ", "a=b", "&amp;", ""};
    for (const std::string& value : values)
    {
        CXmlNode* node = Element("e");
        node->AddAttribute("v", CAnyContainer(value));
        // Stands behind the tested value, so a value read too far would take this attribute with
        // it.
        node->AddAttribute("w", CAnyContainer(std::string("next")));
        CXmlNode* back = Parse(Write(node));
        ASSERT_NE(nullptr, back);
        ASSERT_TRUE(back->HasAttribute("v")) << value;
        const std::string got = CAnyContainerCast<std::string>(back->GetAttribute("v"));
        EXPECT_EQ(value, got) << "expected \"" << value << "\", got \"" << got << "\"";
        EXPECT_EQ("next", CAnyContainerCast<std::string>(back->GetAttribute("w"))) << value;
        delete back;
        delete node;
    }
}

TEST(XmlFile, SaveWritesTheFileAndLoadReadsIt)
{
    tarn::test::ScratchDir scratch;
    CIntegerObject saved;
    saved.integer = 5;
    tarn::XmlSaveToFile(saved, "test_xml.xml", "Sprite");
    EXPECT_EQ("<Sprite>\n  <integer>\n    5\n  </integer>\n</Sprite>\n", ReadFile("test_xml.xml"));

    // The root's name is not compared.
    const std::string roots[] = {"Sprite", "gprite"};
    for (const std::string& root : roots)
    {
        CIntegerObject loaded;
        tarn::XmlLoadFromFile(loaded, "test_xml.xml", root);
        EXPECT_EQ(5, loaded.integer) << "root name " << root;
    }

    // Saving again empties the file first.
    saved.integer = -12;
    tarn::XmlSaveToFile(saved, "test_xml.xml", "Other");
    EXPECT_EQ("<Other>\n  <integer>\n    -12\n  </integer>\n</Other>\n", ReadFile("test_xml.xml"));
}

TEST(XmlFile, UnreadableAndUnwritableFilesChangeNothing)
{
    tarn::test::ScratchDir scratch;
    CIntegerObject object;
    // Differs from the default of 0, so a load that reset the object would be noticed as well as
    // one that read something into it.
    object.integer = 9;
    tarn::XmlLoadFromFile(object, "missing.xml", "Sprite");
    EXPECT_EQ(9, object.integer);

    // Saving neither creates the missing folders nor throws; the failed open below shows that no
    // file came of it.
    tarn::XmlSaveToFile(object, "no/such/folder/out.xml", "Sprite");
    std::ifstream in("no/such/folder/out.xml");
    EXPECT_FALSE(in.good());

    // A file holding no element leaves the object alone too.
    {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before it is loaded.
        std::ofstream("text.xml") << "just text\n";
    }
    tarn::XmlLoadFromFile(object, "text.xml", "Sprite");
    EXPECT_EQ(9, object.integer);
}

} // namespace
