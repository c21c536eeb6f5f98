// The line-based reader of the engine's XML files. It reads a file line by line, trims each line of
// blanks and tabs, joins the lines without separator, and sends events to its handler:
//   CXmlParser parser; CXmlTreeBuilder builder;
//   parser.SetHandler(&builder); parser.ParseFile("data/gfx/sprite.xml");
//   CXmlNode* root = builder.GetRoot();   // the caller owns the tree
// The format is a small subset: '<name a="v" >', '</name>', '<name/>', text between tags; "<!...>" is
// skipped. Text and attribute values have the five named entities decoded. A missing file is an empty
// document; so is a FIFO, a device or a folder ("Not a regular file: " + its name in the log) and a file
// over kLargestFile ("File too large: " + its name). The parser does not own its handler; it serves one
// document.
#pragma once

#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <cstddef>
#include <map>
#include <string>

namespace tarn
{

class IXmlHandler;

class CXmlParser
{
public:
    // The largest XML file read; the engine's sprite, screen and scene files stay far below it.
    static constexpr std::size_t kLargestFile = 16u * 1024 * 1024;

    CXmlParser();

    void SetHandler(IXmlHandler* handler);
    void ParseFile(const std::string& file);

    // The parser's steps; ParseFile hands every line of the file to ParseLine.
    void ParseLine(const std::string& text);
    void FlushCharacters();
    void ParseTag();
    // Fills the attribute map from a tag's text and returns the element name. False when an attribute
    // has no element name before it; such a tag is ignored.
    bool ParseAttributes(const std::string& text, std::string& name);

private:
    // ParseLine on a line given by its characters.
    void ParseText(const char* text, std::size_t size);
    // Blanks and tabs off both ends, when the trim switch is on.
    void TrimInPlace(std::string& text) const;

    bool myTrim;
    int myState;
    IXmlHandler* myHandler;
    std::string myCharacters;
    std::string myTag;
    std::map<std::string, CAnyContainer> myAttributes;
};

} // namespace tarn
