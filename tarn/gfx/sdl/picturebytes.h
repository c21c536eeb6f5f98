// The content by which SDL_image picks its GIF, PCX, PNG, XPM and XCF readers, for the checks made
// before SDL_image sees a picture (picturecheck.h, picturesize.h), with the byte readers of filebytes.h.
//
//     if (IsGifContent(bytes) && Has(bytes, 6, 4)) width = Le(bytes, 6, 2);
#pragma once

#include "tarn/utils/file/filebytes.h"

#include <cstdint>
#include <string>

namespace tarn
{

// isspace in the C locale, as the readers that parse text take it.
inline bool IsBlank(std::uint32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool IsGifContent(const std::string& bytes)
{
    return HasText(bytes, 0, "GIF87a") || HasText(bytes, 0, "GIF89a");
}

inline bool IsPcxContent(const std::string& bytes)
{
    return Has(bytes, 0, 3) && Byte(bytes, 0) == 0x0a && Byte(bytes, 1) == 5 && Byte(bytes, 2) <= 1;
}

inline bool IsPngContent(const std::string& bytes)
{
    return HasText(bytes, 0, "\x89PNG");
}

inline bool IsXpmContent(const std::string& bytes)
{
    return HasText(bytes, 0, "/* XPM */");
}

inline bool IsXcfContent(const std::string& bytes)
{
    return HasText(bytes, 0, "gimp xcf ");
}

} // namespace tarn
