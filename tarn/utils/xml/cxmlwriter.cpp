#include "tarn/utils/xml/cxmlwriter.h"

#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/xmlentities.h"

#include <tuple>
#include <utility>
#include <vector>

namespace tarn
{

namespace
{

void Put(const std::string& text, std::ostream& out)
{
    out.write(text.data(), std::streamsize(text.size()));
}

} // namespace

CXmlWriter::CXmlWriter() : myDepth(0) {}

// Escaped on its way to the stream: a long text is not copied once more.
void CXmlWriter::WriteContent(const std::string& content, std::ostream& out)
{
    if (content.empty())
        return;
    WriteIndent(out);
    XmlPutEscapedContent(content, out);
    out.put('\n');
}

// '<name>' without attributes, '<name a="1" b="2" >' with them (a blank after each value). The line goes
// to the stream piece by piece, so a tag with many attributes is never held as one text.
void CXmlWriter::WriteStartTag(const std::string& name,
                               const std::map<std::string, CAnyContainer>& attributes, std::ostream& out)
{
    WriteIndent(out);
    out.put('<');
    Put(name, out);
    if (!attributes.empty())
    {
        out.put(' ');
        for (std::map<std::string, CAnyContainer>::const_iterator i = attributes.begin();
             i != attributes.end(); ++i)
        {
            Put(i->first, out);
            out.write("=\"", 2);
            XmlPutEscapedAttribute(CAnyContainerCast<std::string>(i->second), out);
            out.write("\" ", 2);
        }
    }
    out.write(">\n", 2);
    ++myDepth;
}

void CXmlWriter::WriteEndTag(const std::string& name, std::ostream& out)
{
    --myDepth;
    WriteLine("</" + name + ">", out);
}

// The stream is flushed once a whole node is written (WriteNode), not after every line.
void CXmlWriter::WriteLine(const std::string& text, std::ostream& out)
{
    WriteIndent(out);
    Put(text, out);
    out.put('\n');
}

void CXmlWriter::WriteIndent(std::ostream& out) const
{
    static const std::string kBlanks(512, ' ');
    const std::streamsize chunk = std::streamsize(kBlanks.size());
    for (std::streamsize indent = 2 * std::streamsize(myDepth > 0 ? myDepth : 0); indent > 0; indent -= chunk)
        out.write(kBlanks.data(), indent < chunk ? indent : chunk);
}

// Start tag, content, the children in order, end tag. The walk keeps its own stack of the open nodes,
// so the depth of the tree does not use up the call stack.
void CXmlWriter::WriteNode(CXmlNode* node, std::ostream& out)
{
    if (!node)
        return;

    struct Open
    {
        CXmlNode* node;
        int next;
    };
    std::vector<Open> open;

    CXmlNode* start = node;
    for (;;)
    {
        if (start)
        {
            // Each value's text goes into a container made in its place in the map.
            std::map<std::string, CAnyContainer> attributes;
            for (int i = 0; i < start->GetAttributeCount(); ++i)
                attributes.emplace_hint(
                    attributes.end(), std::piecewise_construct,
                    std::forward_as_tuple(start->GetAttributeName(i)),
                    std::forward_as_tuple(CAnyContainerCast<std::string>(start->GetAttributeValue(i))));
            WriteStartTag(start->GetName(), attributes, out);
            WriteContent(start->GetContent(), out);
            open.push_back(Open{start, 0});
            start = nullptr;
        }
        if (open.empty())
            break;
        Open& top = open.back();
        if (top.next < top.node->GetChildCount())
        {
            start = top.node->GetChild(top.next++);
        }
        else
        {
            WriteEndTag(top.node->GetName(), out);
            open.pop_back();
            if (open.empty())
                break;
        }
    }
    out.flush();
}

} // namespace tarn
