// The XML reader and writer on files of 1 and 10 MB of four shapes: wide (many children), deep (nested
// elements), long text (one content) and many attributes (one element). Each file is made in the form the
// engine's writer writes, so that reading it and writing the tree back gives the same bytes, which the
// bench checks. Reading is compared with expat building a plain tree of the same elements; writing with a
// plain writer of that tree (one std::string, one fwrite) in the same format. The engine and the comparator
// take turns, each first every other run; times are processor time, median and 95th percentile in
// milliseconds.
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/cxmlwriter.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// Counts the processor time of the whole process, so waiting for the disk is left out. Only the
// difference of two calls has a meaning.
double CpuMillis()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Takes a copy, so the caller's samples keep their order. The index is cut down, not rounded: 15
// samples give 7 for the median and 13 for p 0.95, 7 samples give 3 and 5. The list must not be
// empty, or size() - 1 wraps.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * (v.size() - 1))];
}

// Pads with zeros on the left: 42 at width 7 becomes 0000042. A longer number is kept whole, and
// the test keeps the unsigned subtraction from wrapping.
std::string Number(size_t i, int width)
{
    std::string digits = std::to_string(i);
    return std::string(digits.size() < size_t(width) ? width - digits.size() : 0, '0') + digits;
}

// The shapes, each grown until the file holds at least `bytes`.
std::string Wide(size_t bytes)
{
    std::string text = "<list>\n";
    for (size_t i = 0; text.size() < bytes; ++i)
        text += "  <item>\n    entry number " + std::to_string(i) + "\n  </item>\n";
    return text + "</list>\n";
}

// Level i has three lines indented by about 2i blanks (start tag, content, end tag), so d levels
// add up to about 3 d^2. For 1 MB the loop stops at 592 levels, for 10 MB at 1870.
std::string Deep(size_t bytes)
{
    // About 3 d^2 bytes for d levels, as the indent grows with the depth.
    size_t depth = 1;
    while (3 * depth * depth < bytes)
        ++depth;
    std::string text;
    for (size_t i = 0; i < depth; ++i)
    {
        const std::string indent(2 * i, ' ');
        text += indent + "<level>\n" + indent + "  " + std::to_string(i) + "\n";
    }
    // The test comes before the decrement, so the unsigned i runs from depth - 1 down to 0 and
    // does not wrap.
    for (size_t i = depth; i-- > 0;)
        text += std::string(2 * i, ' ') + "</level>\n";
    return text;
}

std::string LongText(size_t bytes)
{
    std::string text = "<text>\n  ";
    // Every fiftieth word is an escaped ampersand, so reading has to decode and writing has to
    // escape.
    for (size_t i = 0; text.size() < bytes; ++i)
        text += i % 50 == 49 ? "&amp; " : "word" + std::to_string(i % 1000) + " ";
    // The content has to end in a visible word: blanks at its end are trimmed in reading and the
    // written bytes would then differ.
    text += "end\n</text>\n";
    return text;
}

std::string ManyAttributes(size_t bytes)
{
    std::string text = "<element ";
    // The zero padding makes the order by name the same as the order by number. A writer that
    // sorts attributes therefore gives them back as they stand here.
    for (size_t i = 0; text.size() < bytes; ++i)
        text += "a" + Number(i, 7) + "=\"v" + std::to_string(i) + "\" ";
    // The blank left after the last attribute stays before the bracket, as WritePlain puts one
    // after every value.
    return text + ">\n</element>\n";
}

// The comparator's tree.
struct Plain
{
    std::string name;
    std::string content;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Children and parent are plain links; the nodes belong to PlainTree.
    std::vector<Plain*> children;
    Plain* parent = nullptr;
};

struct PlainTree
{
    // Owns all nodes in one flat list, so freeing a tree of many levels does not recurse.
    std::vector<std::unique_ptr<Plain>> nodes;
    Plain* root = nullptr;
    // The element now open; null before the root starts and again after it ends.
    Plain* current = nullptr;
    // Text gathered since the last tag, as expat may deliver one content in several pieces.
    std::string characters;
};

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // Both ends count, hence the + 1: with the first visible character at 5 and the last at 8 the
    // length is 4.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Gives the gathered text to the open element. Blank text, such as the indent between two tags, is
// dropped and leaves earlier content as it is; later visible text replaces it.
void FlushPlain(PlainTree& tree)
{
    const std::string text = TrimBlanks(tree.characters);
    tree.characters.clear();
    if (!text.empty() && tree.current)
        tree.current->content = text;
}

void XMLCALL PlainStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    PlainTree& tree = *static_cast<PlainTree*>(data);
    // The text before this tag belongs to the element still open, so it is stored before current
    // moves to the new node.
    FlushPlain(tree);
    tree.nodes.emplace_back(new Plain);
    Plain* node = tree.nodes.back().get();
    node->name = name;
    // Expat passes names and values in turn and ends the array with a null, hence the step of two.
    for (const XML_Char** a = attributes; *a; a += 2)
        node->attributes.emplace_back(a[0], a[1]);
    node->parent = tree.current;
    if (tree.current)
        tree.current->children.push_back(node);
    else
        tree.root = node;
    tree.current = node;
}

void XMLCALL PlainEnd(void* data, const XML_Char*)
{
    PlainTree& tree = *static_cast<PlainTree*>(data);
    // Stored first, while current is still the element that ends. Expat reports only matching
    // tags, so current is not null here.
    FlushPlain(tree);
    tree.current = tree.current->parent;
}

void XMLCALL PlainCharacters(void* data, const XML_Char* text, int length)
{
    // The text has no terminating zero, so the length must be used.
    static_cast<PlainTree*>(data)->characters.append(text, length);
}

std::string ReadAll(const std::string& file)
{
    std::string bytes;
    FILE* in = std::fopen(file.c_str(), "rb");
    // An unreadable file gives an empty string, which Measure then finds different from the text
    // it wrote.
    if (!in)
        return bytes;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    std::fclose(in);
    return bytes;
}

// The file is read straight into expat's own buffer and parsed in one piece.
std::unique_ptr<PlainTree> ReadWithExpat(const std::string& file)
{
    std::unique_ptr<PlainTree> tree(new PlainTree);
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return tree;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, tree.get());
    XML_SetElementHandler(parser, PlainStart, PlainEnd);
    XML_SetCharacterDataHandler(parser, PlainCharacters);
    // Null when expat cannot get the memory; nothing is read then and the length passed on is 0.
    void* buffer = XML_GetBuffer(parser, int(size));
    const size_t got = buffer ? std::fread(buffer, 1, size_t(size), in) : 0;
    // The 1 marks the last piece, so an unfinished document is an error too. After an error the
    // tree holds what was read up to there.
    if (XML_ParseBuffer(parser, int(got), 1) == XML_STATUS_ERROR)
        std::printf("expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
    XML_ParserFree(parser);
    std::fclose(in);
    return tree;
}

// Appends to out without clearing it. Quotes are replaced only in attribute values, where they
// would end the value; in content they are copied as they are.
void Escape(const std::string& text, bool quotes, std::string& out)
{
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            if (quotes)
            {
                out += "&quot;";
                break;
            }
            out += c;
            break;
        default:
            out += c;
            break;
        }
    }
}

// The same format as the engine's writer: attributes in name order, two blanks of indent a level.
void WritePlain(const Plain* root, const std::string& file)
{
    std::string out;
    struct Open
    {
        const Plain* node;
        // Index of the child to write next.
        size_t next;
    };
    std::vector<Open> open;
    const Plain* start = root;
    for (;;)
    {
        if (start)
        {
            // Taken before the element is pushed, so the root has depth 0 and no indent.
            const size_t depth = open.size();
            out.append(2 * depth, ' ');
            out += "<" + start->name;
            if (!start->attributes.empty())
            {
                // Pointers are sorted, which copies no strings and leaves the tree's own order
                // alone.
                std::vector<const std::pair<std::string, std::string>*> sorted;
                for (const auto& a : start->attributes)
                    sorted.push_back(&a);
                std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->first < b->first; });
                out += ' ';
                for (const auto* a : sorted)
                {
                    out += a->first + "=\"";
                    Escape(a->second, true, out);
                    out += "\" ";
                }
            }
            out += ">\n";
            if (!start->content.empty())
            {
                out.append(2 * depth + 2, ' ');
                Escape(start->content, false, out);
                out += '\n';
            }
            open.push_back(Open{start, 0});
            start = nullptr;
        }
        Open& top = open.back();
        if (top.next < top.node->children.size())
        {
            // Moves the index on before the child is opened. The push may move the stack's
            // entries, so top is not used after this.
            start = top.node->children[top.next++];
            continue;
        }
        // The element is still on the stack, so one is taken off to give the indent of its start
        // tag.
        out.append(2 * (open.size() - 1), ' ');
        out += "</" + top.node->name + ">\n";
        open.pop_back();
        if (open.empty())
            break;
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f)
    {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
}

tarn::CXmlNode* ReadWithEngine(const std::string& file)
{
    tarn::CXmlParser parser;
    tarn::CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    parser.ParseFile(file);
    // The caller takes over the tree: Measure keeps it in a unique_ptr, after the parser and the
    // builder here are gone.
    return builder.GetRoot();
}

void WriteWithEngine(tarn::CXmlNode* root, const std::string& file)
{
    // Closed on return, so the time of the last flush counts for the engine, as fclose does for
    // WritePlain.
    std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc);
    tarn::CXmlWriter writer;
    writer.WriteNode(root, out);
}

void PrintRow(const std::string& name, const char* comparator, const std::vector<double>& engine,
              const std::vector<double>& other)
{
    // The ratio is the engine's median over the comparator's: above 1 the engine took longer.
    const double e = Percentile(engine, 0.5), c = Percentile(other, 0.5);
    std::printf(
        "%-26s engine median %9.2f ms  p95 %9.2f ms | %-6s median %9.2f ms  p95 %9.2f ms | ratio %.2f\n",
        name.c_str(), e, Percentile(engine, 0.95), comparator, c, Percentile(other, 0.95), e / c);
    // Shows each row as soon as it is measured, even when the output goes to a pipe.
    std::fflush(stdout);
}

// Reads and writes one file `runs` times with each side; false when a side does not give the file's bytes.
bool Measure(const std::string& name, const std::string& text, const std::string& folder, int runs)
{
    const std::string file = folder + "/in.xml";
    const std::string engineOut = folder + "/engine.xml";
    const std::string plainOut = folder + "/plain.xml";
    {
        // The inner block closes the stream, so the whole file is there before the first read.
        std::ofstream out(file.c_str(), std::ios::binary);
        out << text;
    }
    std::vector<double> engineRead, expatRead, engineWrite, plainWrite;
    for (int r = 0; r < runs; ++r)
    {
        // Which side goes first alternates, so that neither always meets the heap the other left.
        const bool engineFirst = r % 2 == 0;
        // Both trees start empty in each run and are freed at its end, so no timed part includes
        // freeing an old tree.
        std::unique_ptr<tarn::CXmlNode> root;
        std::unique_ptr<PlainTree> tree;
        for (int side = 0; side < 2; ++side)
        {
            const double t = CpuMillis();
            // In run 0 side 0 is the engine and side 1 the comparator; in run 1 it is the other
            // way round.
            if ((side == 0) == engineFirst)
            {
                root.reset(ReadWithEngine(file));
                engineRead.push_back(CpuMillis() - t);
            }
            else
            {
                tree = ReadWithExpat(file);
                expatRead.push_back(CpuMillis() - t);
            }
        }
        // Writing waits until both sides have read, as each side writes the tree it built itself.
        for (int side = 0; side < 2; ++side)
        {
            const double t = CpuMillis();
            if ((side == 0) == engineFirst)
            {
                WriteWithEngine(root.get(), engineOut);
                engineWrite.push_back(CpuMillis() - t);
            }
            else
            {
                WritePlain(tree->root, plainOut);
                plainWrite.push_back(CpuMillis() - t);
            }
        }
    }
    // Checks the files of the last run, outside the timed parts. A fault in reading shows here
    // too, since what is written comes from the tree that was read.
    const bool same = ReadAll(engineOut) == text && ReadAll(plainOut) == text;
    PrintRow("read " + name, "expat", engineRead, expatRead);
    PrintRow("write " + name, "plain", engineWrite, plainWrite);
    if (!same)
        std::printf("%s: the written bytes differ from the file\n", name.c_str());
    return same;
}

} // namespace

int main()
{
    char folder[] = "/tmp/bench_xml.XXXXXX";
    if (!mkdtemp(folder))
    {
        std::printf("no scratch folder\n");
        return 1;
    }
    struct Shape
    {
        const char* name;
        std::string (*make)(size_t bytes);
    };
    const Shape shapes[] = {
        {"wide", Wide}, {"deep", Deep}, {"long text", LongText}, {"many attributes", ManyAttributes}};
    struct Size
    {
        const char* name;
        size_t bytes;
        int runs;
    };
    // Fewer runs make the upper figure coarser: with 7 runs the p95 is the second largest sample.
    const Size sizes[] = {{"1 MB", size_t(1) << 20, 15}, {"10 MB", size_t(10) << 20, 7}};
    bool same = true;
    for (const Size& size : sizes)
        for (const Shape& shape : shapes)
            same = Measure(std::string(shape.name) + " " + size.name, shape.make(size.bytes), folder,
                           size.runs) &&
                   same;
    // rmdir removes only an empty folder, so the three files of Measure go first.
    for (const char* name : {"/in.xml", "/engine.xml", "/plain.xml"})
        std::remove((std::string(folder) + name).c_str());
    rmdir(folder);
    return same ? 0 : 1;
}
