// What the readers' rules take from a file's bytes and write into them beyond filebytes.h: the C
// locale's character classes of the readers that parse text (PNM, XPM, XV), and the bytes of a value a
// mend writes back (BMP, LBM, PCX, XCF).
//
//     while (IsBlank(Byte(bytes, at))) ++at;
//     bytes.replace(at, 4, Be32Bytes(size));
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

// isspace in the C locale, as the readers that parse text take it.
inline bool IsBlank(std::uint32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// isdigit in the C locale.
inline bool IsDigit(std::uint32_t c)
{
    return c >= '0' && c <= '9';
}

// Four bytes of a value, most or least significant first.
inline std::string Be32Bytes(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string Le32Bytes(std::uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

} // namespace tarn
