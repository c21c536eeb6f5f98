// Character entities of the XML text format. The writer escapes what its reader would take for syntax;
// the parser decodes the five named entities in one left-to-right pass, so "&amp;lt;" reads as "&lt;".
//   XmlEscapeContent("a < b") -> "a &lt; b"     XmlDecodeEntities("&amp;amp;") -> "&amp;"
#pragma once

#include <ostream>
#include <string>

namespace tarn
{

// "&lt;" "&gt;" "&amp;" "&apos;" "&quot;" become their characters; any other "&" stays as it is.
std::string XmlDecodeEntities(const std::string& text);

// Escapes "&", "<" and ">" (element text).
std::string XmlEscapeContent(const std::string& text);

// Escapes "&", "<", ">" and the double quote (attribute values).
std::string XmlEscapeAttribute(const std::string& text);

// The same escapes written straight to a stream, without an escaped copy of the text.
void XmlPutEscapedContent(const std::string& text, std::ostream& out);
void XmlPutEscapedAttribute(const std::string& text, std::ostream& out);

} // namespace tarn
