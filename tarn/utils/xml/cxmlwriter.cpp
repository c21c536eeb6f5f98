#include "tarn/utils/xml/cxmlwriter.h"

#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/xmlentities.h"

#include <vector>

namespace tarn
{

CXmlWriter::CXmlWriter() : myDepth(0) {}

void CXmlWriter::WriteContent(const std::string& content, std::ostream& out)
{
    if (content.empty())
        return;
    WriteLine(XmlEscapeContent(content), out);
}

// '<name>' without attributes, '<name a="1" b="2" >' with them (a blank after each value).
void CXmlWriter::WriteStartTag(const std::string& name,
                               const std::map<std::string, CAnyContainer>& attributes, std::ostream& out)
{
    std::string text = "<" + name;
    if (!attributes.empty())
    {
        text += " ";
        for (std::map<std::string, CAnyContainer>::const_iterator i = attributes.begin();
             i != attributes.end(); ++i)
            text += i->first + "=\"" + XmlEscapeAttribute(CAnyContainerCast<std::string>(i->second)) + "\" ";
    }
    text += ">";
    WriteLine(text, out);
    ++myDepth;
}

void CXmlWriter::WriteEndTag(const std::string& name, std::ostream& out)
{
    --myDepth;
    WriteLine("</" + name + ">", out);
}

void CXmlWriter::WriteLine(const std::string& text, std::ostream& out)
{
    for (int i = 0; i < myDepth; ++i)
        out << "  ";
    out << text << std::endl;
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
            std::map<std::string, CAnyContainer> attributes;
            for (int i = 0; i < start->GetAttributeCount(); ++i)
                attributes.emplace(start->GetAttributeName(i), CAnyContainer(CAnyContainerCast<std::string>(
                                                                   start->GetAttributeValue(i))));
            WriteStartTag(start->GetName(), attributes, out);
            WriteContent(start->GetContent(), out);
            open.push_back(Open{start, 0});
            start = nullptr;
        }
        if (open.empty())
            return;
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
                return;
        }
    }
}

} // namespace tarn
