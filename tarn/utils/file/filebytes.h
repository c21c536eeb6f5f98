// Reading a file's bytes in place, for the checks made on a file's content before a library sees it
// (pictures, sounds): bounds, bytes and numbers in either order, and text at a place.
//
//     if (Has(bytes, 16, 8)) width = Be(bytes, 16, 4);
//     if (HasText(bytes, 0, "RIFF")) ...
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

} // namespace tarn
