#include "tarn/utils/xml/cxmlparser.h"

#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/string/stringutils.h"
#include "tarn/utils/xml/ixmlhandler.h"
#include "tarn/utils/xml/xmlentities.h"

#include <sstream>

namespace tarn
{

namespace
{

const int kOutsideTag = 0;
const int kInsideTag = 1;

} // namespace

CXmlParser::CXmlParser() : myTrim(true), myState(kOutsideTag), myHandler(nullptr) {}

void CXmlParser::SetHandler(IXmlHandler* handler)
{
    myHandler = handler;
}

// A line's end is its line feed, with a carriage return in front of it. Whatever is left in the buffers
// at the end (text after the last tag, an unfinished tag) is dropped without an event.
void CXmlParser::ParseFile(const std::string& file)
{
    if (myHandler)
        myHandler->StartDocument();
    std::string bytes;
    if (!file.empty() && ReadRegularFileOrLog(file, bytes, kLargestFile))
    {
        std::istringstream in(bytes);
        std::string line;
        while (in.good())
        {
            std::getline(in, line);
            if (!in.eof() && !line.empty() && line[line.size() - 1] == '\r')
                line.erase(line.size() - 1);
            ParseLine(line);
        }
    }
    if (myHandler)
        myHandler->EndDocument();
}

// Outside a tag text gathers up to the next "<", inside one up to the next ">"; the state carries over
// to the next line. Each rest of the line is trimmed again before it is read on.
void CXmlParser::ParseLine(const std::string& text)
{
    const std::string line = TrimIf(text);
    std::string::size_type at = 0;
    for (;;)
    {
        if (myTrim)
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
        const char stop = myState == kOutsideTag ? '<' : '>';
        const std::string::size_type found = line.find(stop, at);
        std::string& buffer = myState == kOutsideTag ? myCharacters : myTag;
        if (found == std::string::npos)
        {
            buffer.append(line, at, std::string::npos);
            return;
        }
        buffer.append(line, at, found - at);
        at = found + 1;
        if (myState == kOutsideTag)
        {
            myState = kInsideTag;
            FlushCharacters();
        }
        else
        {
            myState = kOutsideTag;
            ParseTag();
        }
    }
}

void CXmlParser::FlushCharacters()
{
    if (myCharacters.empty())
        return;
    const std::string text = XmlDecodeEntities(TrimIf(myCharacters));
    myCharacters.clear();
    if (myHandler)
        myHandler->Characters(text);
}

void CXmlParser::ParseTag()
{
    std::string text = TrimIf(myTag);
    myTag.clear();
    if (text.empty())
        return;
    if (text[0] == '/')
    {
        if (myHandler)
            myHandler->EndElement(text.substr(1));
        return;
    }
    if (text[0] == '!')
        return;
    if (text.find('=') != std::string::npos)
    {
        std::string name;
        const bool named = ParseAttributes(text, name);
        if (!named)
        {
            myAttributes.clear();
            return;
        }
        text = name;
    }
    const bool closed = !text.empty() && text[text.size() - 1] == '/';
    if (closed)
        text.erase(text.size() - 1);
    if (myHandler)
        myHandler->StartElement(text, myAttributes);
    myAttributes.clear();
    if (closed && myHandler)
        myHandler->EndElement(text);
}

// Takes one attribute out per "=": its name is the word in front of the "=", its value the quoted text
// behind it (first and last character cut, whatever they are); what follows the value's first blank
// outside quotes travels on to the next round. Each round removes one "=", so the loop ends.
bool CXmlParser::ParseAttributes(const std::string& text, std::string& name)
{
    std::string rest = text;
    for (;;)
    {
        const std::string::size_type equals = rest.find('=');
        if (equals == std::string::npos)
        {
            name = rest;
            return true;
        }
        const std::string before = Trim(rest.substr(0, equals));
        std::string after = Trim(rest.substr(equals + 1));

        const std::string::size_type blank = before.find_last_of(" \t");
        if (blank == std::string::npos)
            return false;
        const std::string key = before.substr(blank + 1);
        rest = before.substr(0, blank);

        const std::string::size_type end = FindFirstOfOutsideQuotes(" \t", after, 0);
        if (end != std::string::npos)
        {
            rest += after.substr(end);
            after.erase(end);
        }
        after = Trim(after);
        const std::string value = after.size() >= 2 ? after.substr(1, after.size() - 2) : std::string();

        if (myAttributes.find(key) == myAttributes.end())
            myAttributes.emplace(key, CAnyContainer(XmlDecodeEntities(value)));
    }
}

std::string CXmlParser::TrimIf(const std::string& text) const
{
    return myTrim ? Trim(text) : text;
}

} // namespace tarn
