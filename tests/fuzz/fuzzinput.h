// Helper of the fuzz targets: the input bytes written to the file the loader under test reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarn
{
namespace fuzz
{

// False where the file cannot be made.
inline bool WriteInput(const char* file, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(file, "wb");
    if (!out)
        return false;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return true;
}

} // namespace fuzz
} // namespace tarn
