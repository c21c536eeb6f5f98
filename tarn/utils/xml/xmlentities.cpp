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

std::string Escape(const std::string& text, bool quotes)
{
    std::string out;
    out.reserve(text.size());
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
                out += "&quot;";
            else
                out += c;
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace

std::string XmlDecodeEntities(const std::string& text)
{
    if (text.find('&') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    std::string::size_type i = 0;
    while (i < text.size())
    {
        bool decoded = false;
        if (text[i] == '&')
        {
            for (const Entity& e : kEntities)
            {
                const std::string::size_type n = std::strlen(e.text);
                if (text.compare(i, n, e.text) == 0)
                {
                    out += e.character;
                    i += n;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += text[i++];
    }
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

} // namespace tarn
