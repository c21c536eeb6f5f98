/*
 * Turns plain text into XML text and back. Escaping has one implementation, a template that cuts
 * the text into pieces and hands them to a callback; the string functions append the pieces and
 * the stream functions write them, so both give the same characters. Content and attribute form
 * differ in one flag, whether the double quote is escaped. Decoding goes its own way: it jumps
 * from "&" to "&" and tries a table of entities at each.
 */
#include "tarn/utils/xml/xmlentities.h"

#include <cstring>

namespace tarn
{

namespace
{

struct Entity
{
    const char* text;
    char character;
};

const Entity kEntities[] = {
    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'},
};

// Hands the escaped text to put(characters, count) in pieces: each run of plain characters whole, then
// the entity that replaces the character behind it.
template <class Put> void EscapePieces(const std::string& text, bool quotes, Put put)
{
    // Start of the plain run not yet handed out. "a<b" gives "a", "&lt;" and "b", with from at 2
    // for the last.
    std::string::size_type from = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i)
    {
        const char* entity = nullptr;
        switch (text[i])
        {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            if (quotes)
                entity = "&quot;";
            break;
        default:
            break;
        }
        if (!entity)
            continue;
        // The run is empty where escaped characters adjoin, as in "<<", so put has to accept a
        // count of 0.
        put(text.data() + from, i - from);
        put(entity, std::strlen(entity));
        from = i + 1;
    }
    put(text.data() + from, text.size() - from);
}

std::string Escape(const std::string& text, bool quotes)
{
    std::string out;
    out.reserve(text.size());
    EscapePieces(text, quotes, [&out](const char* piece, std::size_t size) { out.append(piece, size); });
    return out;
}

void PutEscaped(const std::string& text, bool quotes, std::ostream& out)
{
    EscapePieces(text, quotes,
                 [&out](const char* piece, std::size_t size) { out.write(piece, std::streamsize(size)); });
}

} // namespace

// The text between two "&" is copied in one piece.
std::string XmlDecodeEntities(const std::string& text)
{
    std::string::size_type amp = text.find('&');
    if (amp == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    std::string::size_type i = 0;
    while (amp != std::string::npos)
    {
        out.append(text, i, amp - i);
        i = amp;
        bool decoded = false;
        for (const Entity& e : kEntities)
        {
            const std::string::size_type n = std::strlen(e.text);
            // compare() stops at the end of the text, so a cut-off "&am" matches nothing.
            if (text.compare(i, n, e.text) == 0)
            {
                out += e.character;
                i += n;
                decoded = true;
                break;
            }
        }
        // Stepping over the lone "&" keeps find() from returning it again for ever; "&&lt;" gives
        // "&<".
        if (!decoded)
            out += text[i++];
        amp = text.find('&', i);
    }
    out.append(text, i, std::string::npos);
    return out;
}

std::string XmlEscapeContent(const std::string& text)
{
    return Escape(text, false);
}

std::string XmlEscapeAttribute(const std::string& text)
{
    return Escape(text, true);
}

void XmlPutEscapedContent(const std::string& text, std::ostream& out)
{
    PutEscaped(text, false, out);
}

void XmlPutEscapedAttribute(const std::string& text, std::ostream& out)
{
    PutEscaped(text, true, out);
}

} // namespace tarn
