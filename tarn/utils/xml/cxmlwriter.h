// Writes a CXmlNode tree as text, one element per line, two blanks of indent per level:
//   <Sprite>
//     <rect h="2" w="1" x="0" y="0" >
//     </rect>
//     <integer>
//       5
//     </integer>
//   </Sprite>
// Attributes go in name order; text escapes "&", "<", ">" (and the double quote in attribute values)
// so that the parser reads back what was written. No declaration line, no short form "<name/>".
// The writer is an IXmlHandler only by type: the parser does not drive it. It serves one document.
#pragma once

#include "tarn/utils/xml/ixmlhandler.h"

#include <ostream>

namespace tarn
{

class CXmlNode;

class CXmlWriter : public IXmlHandler
{
public:
    CXmlWriter();

    virtual void WriteContent(const std::string& content, std::ostream& out);
    virtual void WriteStartTag(const std::string& name,
                               const std::map<std::string, CAnyContainer>& attributes, std::ostream& out);
    virtual void WriteEndTag(const std::string& name, std::ostream& out);

    // The indent of the current depth, the text and a line end.
    void WriteLine(const std::string& text, std::ostream& out);
    // The node and its whole subtree; the stream is flushed at the end.
    void WriteNode(CXmlNode* node, std::ostream& out);

private:
    // Two blanks for each level of depth.
    void WriteIndent(std::ostream& out) const;

    int myDepth;
};

} // namespace tarn
