#include "tarn/utils/xml/cxmlparser.h"

#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/string/stringutils.h"
#include "tarn/utils/xml/ixmlhandler.h"
#include "tarn/utils/xml/xmlentities.h"

#include <cstring>
#include <tuple>
#include <utility>

namespace tarn
{

namespace
{

const int kOutsideTag = 0;
const int kInsideTag = 1;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

CXmlParser::CXmlParser() : myTrim(true), myState(kOutsideTag), myHandler(nullptr) {}

void CXmlParser::SetHandler(IXmlHandler* handler)
{
    myHandler = handler;
}

// A line's end is its line feed, with a carriage return in front of it; the last line, behind the last
// line feed, is handed on as it is (it may be empty). Whatever is left in the buffers at the end (text
// after the last tag, an unfinished tag) is dropped without an event. The lines are read in place.
void CXmlParser::ParseFile(const std::string& file)
{
    if (myHandler)
        myHandler->StartDocument();
    std::string bytes;
    if (!file.empty() && ReadRegularFileOrLog(file, bytes, kLargestFile))
    {
        std::string::size_type start = 0;
        for (;;)
        {
            const std::string::size_type end = bytes.find('\n', start);
            if (end == std::string::npos)
            {
                ParseText(bytes.data() + start, bytes.size() - start);
                break;
            }
            const std::string::size_type cut = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
            ParseText(bytes.data() + start, cut - start);
            start = end + 1;
        }
    }
    if (myHandler)
        myHandler->EndDocument();
}

void CXmlParser::ParseLine(const std::string& text)
{
    ParseText(text.data(), text.size());
}

// Outside a tag text gathers up to the next "<", inside one up to the next ">"; the state carries over
// to the next line. Each rest of the line is trimmed again before it is read on.
void CXmlParser::ParseText(const char* text, std::size_t size)
{
    const char* end = text + size;
    if (myTrim)
        while (end > text && IsBlank(end[-1]))
            --end;
    const char* at = text;
    for (;;)
    {
        if (myTrim)
            while (at < end && IsBlank(*at))
                ++at;
        const char stop = myState == kOutsideTag ? '<' : '>';
        const char* found = static_cast<const char*>(std::memchr(at, stop, std::size_t(end - at)));
        std::string& buffer = myState == kOutsideTag ? myCharacters : myTag;
        if (!found)
        {
            buffer.append(at, std::size_t(end - at));
            return;
        }
        buffer.append(at, std::size_t(found - at));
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

// The buffer is trimmed where it stands and handed over without a copy when there is nothing to decode.
void CXmlParser::FlushCharacters()
{
    if (myCharacters.empty())
        return;
    std::string text;
    text.swap(myCharacters);
    TrimInPlace(text);
    if (text.find('&') != std::string::npos)
        text = XmlDecodeEntities(text);
    if (myHandler)
        myHandler->Characters(text);
}

void CXmlParser::ParseTag()
{
    std::string text;
    text.swap(myTag);
    TrimInPlace(text);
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
//
// The text a round works on is the part kept for the element name so far followed by the tag from a
// position on, so a round reads only the characters up to the end of its value: the front is kept in
// one string that grows and shrinks at its end, the rest is read in place.
bool CXmlParser::ParseAttributes(const std::string& text, std::string& name)
{
    const std::string::size_type last = text.find_last_not_of(" \t") + 1; // the end of the trimmed text
    std::string kept;
    std::string::size_type at = 0;
    for (;;)
    {
        const std::string::size_type equals = text.find('=', at);
        if (equals == std::string::npos)
        {
            name = kept;
            name.append(text, at, at == 0 ? std::string::npos : last - at);
            return true;
        }

        // The text before the "=", trimmed; the key is its last word, the rest stays in front.
        if (kept.empty())
            while (at < equals && IsBlank(text[at]))
                ++at;
        kept.append(text, at, equals - at);
        while (!kept.empty() && IsBlank(kept[kept.size() - 1]))
            kept.erase(kept.size() - 1);
        const std::string::size_type blank = kept.find_last_of(" \t");
        if (blank == std::string::npos)
            return false;
        const std::string key = kept.substr(blank + 1);
        kept.erase(blank);

        // The value runs from behind the "=" and its blanks to the first blank outside quotes.
        std::string::size_type from = equals + 1;
        while (from < last && IsBlank(text[from]))
            ++from;
        std::string::size_type end = from < last ? FindFirstOfOutsideQuotes(" \t", text, from) : last;
        if (end > last)
            end = last;
        at = end;
        const std::string value = end - from >= 2 ? text.substr(from + 1, end - from - 2) : std::string();

        std::map<std::string, CAnyContainer>::iterator slot = myAttributes.lower_bound(key);
        if (slot == myAttributes.end() || slot->first != key)
            myAttributes.emplace_hint(slot, std::piecewise_construct, std::forward_as_tuple(key),
                                      std::forward_as_tuple(XmlDecodeEntities(value)));
    }
}

void CXmlParser::TrimInPlace(std::string& text) const
{
    if (!myTrim)
        return;
    std::string::size_type end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    text.erase(end);
    std::string::size_type start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    text.erase(0, start);
}

} // namespace tarn
