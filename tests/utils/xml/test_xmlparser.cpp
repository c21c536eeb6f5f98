/*
 * Turns what the XML entity helpers, the line-fed parser and the tree builder produce into short
 * strings and compares these with literal expectations. Parser events go through a recording
 * handler and trees through a printer; one checker runs a table of cases through either of them,
 * passed in as a function. Start tags made from a seeded generator are also read by a slower
 * second implementation of the same rules. The later parser tests go through ParseFile, to settle
 * how bytes become lines and what input that can't be read gives. Several expectations record how
 * malformed tags are read, so a change in that leniency shows up as a failed case.
 */
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/ixmlhandler.h"
#include "tarn/utils/xml/xmlentities.h"

#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/notregular.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using tarn::CAnyContainer;
using tarn::CAnyContainerCast;
using tarn::CXmlNode;
using tarn::CXmlParser;
using tarn::CXmlTreeBuilder;

// Writes every event as one token: [ and ] for the document, <name|k=v|...> for a start, </name> for an
// end, 'text' for characters.
class CEventRecorder : public tarn::IXmlHandler
{
public:
    // The brackets show who sends the document events: ParseLine sends none, so Events calls these
    // two itself, while in the ParseFile tests they come from the parser.
    void StartDocument() override { events += "["; }
    void EndDocument() override { events += "]"; }
    void Characters(const std::string& text) override { events += "'" + text + "'"; }
    void StartElement(const std::string& name,
                      const std::map<std::string, CAnyContainer>& attributes) override
    {
        // The map hands the attributes over in byte order of their names, so expected strings list
        // them in that order, whatever the order in the tag.
        events += "<" + name;
        for (const auto& a : attributes)
            events += "|" + a.first + "=" + CAnyContainerCast<std::string>(a.second);
        events += ">";
    }
    void EndElement(const std::string& name) override { events += "</" + name + ">"; }

    // Grows with each event and is not cleared by StartDocument, so each case uses a fresh
    // recorder.
    std::string events;
};

// Feeds the lines to one parser, so a tag, a text or an entity begun on one line can be finished
// by the next.
std::string Events(const std::vector<std::string>& lines)
{
    CEventRecorder recorder;
    CXmlParser parser;
    parser.SetHandler(&recorder);
    recorder.StartDocument();
    for (const std::string& line : lines)
        parser.ParseLine(line);
    recorder.EndDocument();
    return recorder.events;
}

// Makes the input readable in a failure message: the lines "<a" and ">" come out as "<a" / ">", so
// it stays visible where a line ended.
std::string Show(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "\"" : " / \"") + line + "\"";
    return out;
}

// name{content}[k=v,...](children): a compact picture of a tree.
std::string Dump(const CXmlNode* node)
{
    // A builder that met no element has a null root; printing it as a word lets such input stand
    // in the same tables as real trees.
    if (!node)
        return "null";
    std::string out = node->GetName();
    if (!node->GetContent().empty())
        out += "{" + node->GetContent() + "}";
    if (node->GetAttributeCount() > 0)
    {
        out += "[";
        for (int i = 0; i < node->GetAttributeCount(); ++i)
            out += (i ? "," : "") + node->GetAttributeName(i) + "=" +
                   CAnyContainerCast<std::string>(const_cast<CXmlNode*>(node)->GetAttributeValue(i));
        out += "]";
    }
    if (node->GetChildCount() > 0)
    {
        out += "(";
        // Recurses once per level, which suits the small trees of the tables; the test with very
        // deep input walks down in a loop instead.
        for (int i = 0; i < node->GetChildCount(); ++i)
            out += (i ? " " : "") + Dump(node->GetChild(i));
        out += ")";
    }
    return out;
}

// The builder hands its root over to the caller, so the picture is taken first and the tree
// deleted here. For input without an element the root is null and the delete does nothing.
std::string Tree(const std::vector<std::string>& lines)
{
    CXmlTreeBuilder builder;
    CXmlParser parser;
    parser.SetHandler(&builder);
    builder.StartDocument();
    for (const std::string& line : lines)
        parser.ParseLine(line);
    builder.EndDocument();
    CXmlNode* root = builder.GetRoot();
    const std::string dump = Dump(root);
    delete root;
    return dump;
}

// The expected string is in the notation of whichever function Check is given: an event list for
// Events, a tree picture for Tree.
struct Case
{
    std::vector<std::string> lines;
    std::string expected;
};

// Uses EXPECT, not ASSERT, so one wrong case does not hide the results of those behind it.
void Check(const std::vector<Case>& cases, std::string (*run)(const std::vector<std::string>&))
{
    for (const Case& c : cases)
    {
        const std::string got = run(c.lines);
        EXPECT_EQ(c.expected, got) << Show(c.lines) << ": expected " << c.expected << ", got " << got;
    }
}

// What a replacement produces is not looked at again: "&amp;lt;" becomes "&lt;" and stays so.
// Numeric references, unknown names and a name without its semicolon pass through unchanged. In
// "&&lt;" the first "&" stays as it is and does not stop the second from starting an entity, which
// gives "&<".
TEST(XmlEntities, DecodeInOneLeftToRightPass)
{
    struct Entry
    {
        std::string text;
        std::string expected;
    };
    const Entry cases[] = {
        {"a &lt; b", "a < b"},
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"&amp;lt;", "&lt;"},
        {"&amp;amp;", "&amp;"},
        {"&amp;quot;", "&quot;"},
        {"&#65;", "&#65;"},
        {"&nbsp; & &lt", "&nbsp; & &lt"},
        {"&&lt;", "&<"},
        {"tail &", "tail &"},
        {"no entity", "no entity"},
        {"", ""},
    };
    for (const Entry& c : cases)
    {
        const std::string got = tarn::XmlDecodeEntities(c.text);
        EXPECT_EQ(c.expected, got) << "\"" << c.text << "\": expected \"" << c.expected << "\", got \"" << got
                                   << "\"";
    }
}

// The text "&amp;lt;" is the hard one: it looks escaped already, so its "&" has to be escaped once
// more to "&amp;amp;lt;" for one decoding pass to give it back.
TEST(XmlEntities, EscapingIsUndoneByDecoding)
{
    const std::string texts[] = {"a & b", "<tag>", "\"quoted\" 'single'", "&amp;lt;", "&", "plain"};
    for (const std::string& text : texts)
    {
        EXPECT_EQ(text, tarn::XmlDecodeEntities(tarn::XmlEscapeContent(text))) << text;
        EXPECT_EQ(text, tarn::XmlDecodeEntities(tarn::XmlEscapeAttribute(text))) << text;
    }
    // The two forms differ in the double quote, which would end an attribute's value but means
    // nothing in content. The apostrophe stays plain in both.
    EXPECT_EQ("a &amp; &lt;b&gt; \"c\"", tarn::XmlEscapeContent("a & <b> \"c\""));
    EXPECT_EQ("a &amp; &lt;b&gt; &quot;c&quot; 'd'", tarn::XmlEscapeAttribute("a & <b> \"c\" 'd'"));
}

TEST(XmlEntities, EscapesWrittenToAStreamAreTheEscapedTexts)
{
    // Special characters stand first, last, side by side and not at all, the places where code
    // that copies runs of plain text between them could lose or repeat a piece.
    const std::string texts[] = {"", "plain", "&", "<<>>", "a \"b\" & 'c' <d>", "&amp;", "tail <", "> head"};
    for (const std::string& text : texts)
    {
        std::ostringstream content, attribute;
        tarn::XmlPutEscapedContent(text, content);
        tarn::XmlPutEscapedAttribute(text, attribute);
        EXPECT_EQ(tarn::XmlEscapeContent(text), content.str()) << "content \"" << text << "\"";
        EXPECT_EQ(tarn::XmlEscapeAttribute(text), attribute.str()) << "attribute \"" << text << "\"";
    }
}

// The element's name is what is left of the tag once the attributes are taken out, with a closing
// slash removed last. So "<a />" leaves "a " with its blank, and both the start and the end event
// carry that name.
TEST(XmlParser, TagForms)
{
    // A value reaches to the next blank outside quotes and then loses its first and last
    // character, quotes or not: abc gives "b", and a lone 1 gives an empty value. In x="1"/ the
    // slash is the last character, so the cut leaves 1" and no slash remains to close the element.
    // A tag ends at the first ">", which is why the comment holding one leaves its tail behind as
    // text.
    Check(
        {
            {{"<a/>"}, "[<a></a>]"},
            {{"<a />"}, "[<a ></a >]"},
            {{"<a x=\"1\" />"}, "[<a |x=1></a >]"},
            // The slash travels with the last value: the element is started and stays open.
            {{"<a x=\"1\"/>"}, "[<a|x=1\">]"},
            {{"<a x=\"1\" y=\"two words\">"}, "[<a|x=1|y=two words>]"},
            {{"<a x=1>"}, "[<a|x=>]"},
            {{"<a x=abc>"}, "[<a|x=b>]"},
            {{"<a x=\"1\" x=\"2\">"}, "[<a|x=1>]"},
            {{"<a  x=\"1\">"}, "[<a |x=1>]"},
            {{"<a\tx=\"1\">"}, "[<a|x=1>]"},
            {{"<a x=\"1=2\" y=\"3\">"}, "[<a|x=1=2|y=3>]"},
            {{"<a x=\" padded \">"}, "[<a|x= padded >]"},
            {{"<?xml version=\"1.0\"?>"}, "[<?xml|version=1.0\">]"},
            {{"<!-- note -->", "<!DOCTYPE x>"}, "[]"},
            {{"<a><!-- a > b --></a>"}, "[<a>'b -->'</a>]"},
            {{"<>"}, "[]"},
            {{"</b>"}, "[</b>]"},
            {{"</>"}, "[</>]"},
            {{"<  a  >"}, "[<a>]"},
        },
        Events);
}

TEST(XmlParser, TextAndLines)
{
    // Text is gathered over lines without a separator and sent when the next "<" arrives, which is
    // why text with no tag behind it never shows up. Blanks and tabs at the ends go, those inside
    // stay.
    Check(
        {
            {{"<a>", "hello", "world", "</a>"}, "[<a>'helloworld'</a>]"},
            {{"<a>  x  </a>"}, "[<a>'x'</a>]"},
            {{"\t <a> \t", "  x y  ", "</a>"}, "[<a>'x y'</a>]"},
            {{"<a>x<b/>y</a>"}, "[<a>'x'<b></b>'y'</a>]"},
            // A tag split over two lines: the pieces touch.
            {{"<a x=\"1\"", "y=\"2\">"}, "[<a|x=1\"y=\"2>]"},
            {{"<a", ">"}, "[<a>]"},
            // What is left at the end of the input is dropped.
            {{"<a>", "text after"}, "[<a>]"},
            {{"<a>", "<b x=\"1\""}, "[<a>]"},
            {{"only text"}, "[]"},
            {{""}, "[]"},
        },
        Events);
}

TEST(XmlParser, EntitiesDecodedInTextAndValues)
{
    // Decoding comes after the text or the value has been cut out, so a decoded "<" or quote can't
    // open a tag or end a value.
    Check(
        {
            {{"<a>1 &lt; 2 &amp;&amp; 3 &gt; 2</a>"}, "[<a>'1 < 2 && 3 > 2'</a>]"},
            {{"<a>&amp;lt;</a>"}, "[<a>'&lt;'</a>]"},
            {{"<a>&amp;amp;</a>"}, "[<a>'&amp;'</a>]"},
            {{"<a>it&apos;s &quot;x&quot;</a>"}, "[<a>'it's \"x\"'</a>]"},
            {{"<a>&#65;</a>"}, "[<a>'&#65;'</a>]"},
            // An entity split over two lines is joined before it is decoded.
            {{"<a>&am", "p;</a>"}, "[<a>'&'</a>]"},
            {{"<a v=\"&lt;b&gt; &quot;q&quot; &amp;amp;\" >"}, "[<a|v=<b> \"q\" &amp;>]"},
            // Names are not decoded.
            {{"<a&amp;>", "</a&amp;>"}, "[<a&amp;></a&amp;>]"},
        },
        Events);
}

// The three limits of the format and broken input: no crash, no endless loop, nothing read out of range.
TEST(XmlParser, LimitsAreHandled)
{
    // With x= y="2" the blank after the first "=" is skipped, so the value is y="2" as a whole,
    // and cutting both ends leaves ="2. An open quote runs to the end of the tag. An "=" with no
    // name before it drops the whole tag, even when an earlier attribute was already read, as in
    // <a x="1" ="2">.
    Check(
        {
            // No element name before the attribute: the tag is ignored.
            {{"<x=\"1\">"}, "[]"},
            {{"<a =\"1\">"}, "[]"},
            {{"<=>"}, "[]"},
            {{"<a x=\"1\" =\"2\">"}, "[]"},
            // An empty value.
            {{"<a x=>"}, "[<a|x=>]"},
            {{"<a x= y=\"2\">"}, "[<a|x==\"2>]"},
            {{"<a x=\">"}, "[<a|x=>]"},
            {{"<a x=\"1 y=2>"}, "[<a|x=1 y=>]"},
            {{"<a x=\"\">"}, "[<a|x=>]"},
            {{"<a/>", "<b>", "</c>", "</d>"}, "[<a></a><b></c></d>]"},
            {{"<", "<", ">"}, "[<<>]"},
            {{">>><<"}, "['>>>']"},
        },
        Events);
}

// The start tag's reading as the format gives it, one attribute a round, each round on a fresh copy of
// the rest of the tag: the events the parser must send for a tag that starts with a letter and holds
// an "=".
std::string ReferenceStartTag(const std::string& tag)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trim = [&](const std::string& text)
    {
        std::string::size_type first = 0, last = text.size();
        while (first < last && blank(text[first]))
            ++first;
        while (last > first && blank(text[last - 1]))
            --last;
        return text.substr(first, last - first);
    };
    // Sorted by name like the map the handler receives, so both sides list the attributes in the
    // same order.
    std::map<std::string, std::string> attributes;
    std::string rest = trim(tag);
    std::string::size_type equals;
    while ((equals = rest.find('=')) != std::string::npos)
    {
        // Everything up to the first "=" holds the element's name, perhaps loose words, and the
        // key behind the last blank. If there is no blank, the only word is the element's name,
        // the key is missing and the tag gives no event.
        const std::string before = trim(rest.substr(0, equals));
        std::string after = trim(rest.substr(equals + 1));
        const std::string::size_type space = before.find_last_of(" \t");
        if (space == std::string::npos)
            return "[]";
        const std::string key = before.substr(space + 1);
        // The text without the key goes back into the rest and the value is left out. Each round
        // thus removes at least one "=", which is what ends the loop.
        rest = before.substr(0, space);
        bool quoted = false;
        std::string::size_type end = 0;
        // Each quote flips the state, and a blank ends the value only outside quotes: "1 2" is one
        // value, while an unclosed quote takes everything to the end.
        while (end < after.size() && (quoted || !blank(after[end])))
            quoted ^= after[end++] == '"';
        rest += after.substr(end);
        after = trim(after.substr(0, end));
        // emplace keeps the first value of a repeated key. A value shorter than two characters has
        // nothing between its ends, so it becomes empty and substr is not asked for a negative
        // length.
        attributes.emplace(key, after.size() >= 2 ? after.substr(1, after.size() - 2) : "");
    }
    // Looked at only after the attributes are gone: a x="1" / leaves "a /", so the element is
    // closed under the name "a ", blank included.
    const bool closed = !rest.empty() && rest[rest.size() - 1] == '/';
    if (closed)
        rest.erase(rest.size() - 1);
    std::string events = "[<" + rest;
    for (const auto& a : attributes)
        events += "|" + a.first + "=" + a.second;
    events += ">";
    if (closed)
        events += "</" + rest + ">";
    return events + "]";
}

// Tags made of the pieces that matter to the attribute reading (blanks, tabs, "=", quotes, "/", names),
// from a fixed seed, read by the parser and by the reference.
TEST(XmlParser, StartTagsReadAsTheRoundByRoundReference)
{
    const std::string pieces[] = {" ",    "\t",         "=",           "\"",         "x",     "y",
                                  "ab",   "/",          " x=\"1\"",    " y=\"a b\"", "=\"\"", "\"\"",
                                  " z=v", " x=\"1=2\"", "  w=\"q\"\t", "\t\"\"="};
    // The standard fixes the number sequence of mt19937, and taking remainders avoids the
    // distributions, whose results may differ between libraries. The same tags are therefore tried
    // on every platform, and a failure can be repeated.
    std::mt19937 random(7);
    int differences = 0;
    // Stops after ten differences, since one wrong rule would otherwise print thousands of
    // failures.
    for (int n = 0; n < 20000 && differences < 10; ++n)
    {
        std::string tag = random() % 2 ? "a" : "b";
        const int count = 1 + int(random() % 8);
        for (int i = 0; i < count; ++i)
            tag += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        if (tag.find('=') == std::string::npos)
            continue;
        const std::string expected = ReferenceStartTag(tag);
        // None of the pieces holds "<", ">" or "&", so the parser sees exactly one tag and no
        // entity, which the reference would not decode.
        const std::string got = Events({"<" + tag + ">"});
        if (got != expected)
            ++differences;
        EXPECT_EQ(expected, got) << "tag \"" << tag << "\": expected " << expected << ", got " << got;
    }
}

TEST(XmlTreeBuilder, BuildsTheTree)
{
    // An end tag closes the innermost open element whatever its name: "</zzz>" closes b, so c
    // becomes its sibling. Later text replaces earlier content, which is why x is gone and only y
    // is left around b. An XML declaration opens an element like any other tag and so becomes the
    // root.
    Check(
        {
            {{"<Sprite type=\"text\" >", "<rect h=\"2\" w=\"1\" >", "</rect>", "<integer>", "5", "</integer>",
              "</Sprite>"},
             "Sprite[type=text](rect[h=2,w=1] integer{5})"},
            {{"<a>x<b/>y</a>"}, "a{y}(b)"},
            {{"<a>", "<b>", "</zzz>", "<c/>", "</a>"}, "a(b c)"},
            {{"<?xml version=\"1.0\"?>", "<Sprite>", "<integer>5</integer>", "</Sprite>"},
             "?xml[version=1.0\"](Sprite(integer{5}))"},
            {{"<a x=\"1\"/>", "<b/>"}, "a[x=1\"](b)"},
            {{"only text"}, "null"},
            {{""}, "null"},
        },
        Tree);
}

// After the root has closed the document is complete: later tags and text have nowhere to go.
TEST(XmlTreeBuilder, IgnoresWhatComesAfterTheRoot)
{
    // End tags with nothing open are ignored as well, both before the root and after it, and so is
    // text in front of the root.
    Check(
        {
            {{"<a/>", "<b>", "text", "<c>", "</c>", "</b>"}, "a"},
            {{"</x>", "<a>", "</a>", "</a>", "</a>", "<b/>"}, "a"},
            {{"text before", "<a>", "</a>", "text after"}, "a"},
            {{"<a>", "</a>", "<b x=\"1\" >"}, "a"},
        },
        Tree);
}

TEST(XmlTreeBuilder, StartDocumentForgetsTheEarlierTree)
{
    CXmlTreeBuilder builder;
    CXmlParser parser;
    parser.SetHandler(&builder);
    builder.StartDocument();
    parser.ParseLine("<a></a>");
    CXmlNode* first = builder.GetRoot();
    ASSERT_NE(nullptr, first);
    // Forgets the first tree without deleting it: first is still read afterwards, and the test has
    // to delete both.
    builder.StartDocument();
    EXPECT_EQ(nullptr, builder.GetRoot());
    parser.ParseLine("<b></b>");
    CXmlNode* second = builder.GetRoot();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("b", second->GetName());
    EXPECT_EQ("a", first->GetName());
    delete first;
    delete second;
}

// Feeds one line of start tags that are never closed, so the tree must be reachable before any end
// event. The final delete belongs to the test too: a destructor going one call deeper per level
// could run out of stack here.
TEST(XmlTreeBuilder, DeepNestingFromInput)
{
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line += "<a>";
    CXmlTreeBuilder builder;
    CXmlParser parser;
    parser.SetHandler(&builder);
    parser.ParseLine(line);
    CXmlNode* node = builder.GetRoot();
    int depth = 0;
    for (CXmlNode* n = node; n; n = n->GetChildCount() ? n->GetChild(0) : nullptr)
        ++depth;
    EXPECT_EQ(100000, depth);
    delete node;
}

TEST(XmlParser, ParseFileReadsLinesOfARealFile)
{
    tarn::test::ScratchDir scratch;
    {
        // Binary mode keeps each "\r\n" as written on platforms that translate line ends. The
        // block closes the stream, so the bytes are in the file before the parser opens it.
        std::ofstream out("in.xml", std::ios::binary);
        out << "<Sprite  >\r\n  <name>\r\n  two\r\n  words \r\n </name>\n<x/>\r\n</Sprite>\r\ntrailing";
    }
    CEventRecorder recorder;
    CXmlParser parser;
    parser.SetHandler(&recorder);
    parser.ParseFile("in.xml");
    EXPECT_EQ("[<Sprite><name>'twowords'</name><x></x></Sprite>]", recorder.events);
}

// Lines end at each line feed, a carriage return in front of it going with it; the last line, behind
// the last line feed, keeps everything.
TEST(XmlParser, ParseFileCutsLinesAtLineFeeds)
{
    struct Entry
    {
        std::string bytes;
        std::string expected;
    };
    // Just one carriage return goes with the line feed: "x\r\r\n" keeps the other, which also
    // shows that trimming doesn't count it as a blank. The one behind the final "</a>" is kept as
    // well but is text with no tag after it, so it gives no event.
    const Entry cases[] = {
        {"<a>\r\nx\r\n</a>", "[<a>'x'</a>]"},
        {"<a>x\ry</a>", "[<a>'x\ry'</a>]"},
        {"<a>\nx\r\r\n</a>", "[<a>'x\r'</a>]"},
        {"<a>\n\r\n\r\n</a>\r", "[<a></a>]"},
        {"<a>\n  x  \t\r\n  y\n</a>", "[<a>'xy'</a>]"},
        {"<a v=\"1\"\r\n>x</a>", "[<a|v=1>'x'</a>]"},
        {"<a>\nx</a>\n", "[<a>'x'</a>]"},
        {"\n\n\n", "[]"},
        {"", "[]"},
    };
    tarn::test::ScratchDir scratch;
    for (const Entry& c : cases)
    {
        tarn::test::WriteFile("lines.xml", c.bytes);
        CEventRecorder recorder;
        CXmlParser parser;
        parser.SetHandler(&recorder);
        parser.ParseFile("lines.xml");
        EXPECT_EQ(c.expected, recorder.events)
            << Show({c.bytes}) << ": expected " << c.expected << ", got " << recorder.events;
    }
}

TEST(XmlParser, MissingFileIsAnEmptyDocument)
{
    tarn::test::ScratchDir scratch;
    // No such file, an empty name and a directory: the handler still gets a start and an end for
    // each, so code behind it sees an ordinary empty document.
    const std::string files[] = {"missing.xml", "", "."};
    for (const std::string& file : files)
    {
        CEventRecorder recorder;
        CXmlParser parser;
        parser.SetHandler(&recorder);
        parser.ParseFile(file);
        EXPECT_EQ("[]", recorder.events) << "file \"" << file << "\"";
    }
}

TEST(XmlParser, WhatIsNotARegularFileOrTooLargeIsAnEmptyDocumentAndLogged)
{
    tarn::test::ScratchDir scratch;
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("sprite.xml");
    // Without this, an empty list would leave just the large file to test and the loop would still
    // pass.
    ASSERT_FALSE(paths.empty());
    {
        std::ofstream out("large.xml");
        out << "<Sprite>\n";
    }
    // Extends the file with zero bytes to one byte over the cap without writing them out. The
    // "<Sprite>" at its start would give an event if even a first part of the file were parsed.
    ASSERT_EQ(0, truncate("large.xml", static_cast<off_t>(CXmlParser::kLargestFile) + 1));
    paths.push_back({"over the cap", "large.xml"});
    for (const tarn::test::NotRegularPath& p : paths)
    {
        // Made anew for each path and before ParseFile runs, so the text compared below belongs to
        // this path alone.
        tarn::test::CLogRecorder log;
        CEventRecorder recorder;
        CXmlParser parser;
        parser.SetHandler(&recorder);
        parser.ParseFile(p.path);
        EXPECT_EQ("[]", recorder.events) << p.what;
        // Compared with the whole log text, so a second message for the same path would fail as
        // well as a missing one.
        const std::string expected =
            (p.what == "over the cap" ? "File too large: " : "Not a regular file: ") + p.path + "|";
        EXPECT_EQ(expected, log.Text()) << p.what << ": expected " << expected << ", got " << log.Text();
    }
}

} // namespace
