// Reading a picture file's header bytes, for the checks made before SDL_image sees them
// (picturecheck.h, picturesize.h): bounds, bytes and numbers in either order, text at a place, and the
// content by which SDL_image picks its GIF, PCX, PNG, XPM and XCF readers.
//
//     if (Has(bytes, 16, 8)) width = Be(bytes, 16, 4);
//     if (IsGifContent(bytes)) ...
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

// Whether n bytes from `at` lie inside the file.
inline bool Has(const std::string& bytes, std::uint64_t at, std::uint64_t n)
{
    return at <= bytes.size() && n <= bytes.size() - at;
}

inline std::uint32_t Byte(const std::string& bytes, std::uint64_t at)
{
    return std::uint8_t(bytes[static_cast<std::size_t>(at)]);
}

// The unsigned number in the n bytes from `at` (checked with Has), least or most significant first.
inline std::uint64_t Le(const std::string& bytes, std::uint64_t at, int n)
{
    std::uint64_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | Byte(bytes, at + i);
    return value;
}

inline std::uint64_t Be(const std::string& bytes, std::uint64_t at, int n)
{
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i)
        value = value << 8 | Byte(bytes, at + i);
    return value;
}

inline bool HasText(const std::string& bytes, std::uint64_t at, const std::string& text)
{
    return Has(bytes, at, text.size()) && bytes.compare(static_cast<std::size_t>(at), text.size(), text) == 0;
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
