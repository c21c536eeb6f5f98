// What the file self-tests compare with: a source file's bytes read straight from the disk.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tarn
{
namespace test
{

// The file's bytes from offset on, at most count of them; "" when it cannot be read.
inline std::string FileBytes(const std::string& file, size_t offset, size_t count)
{
    std::ifstream in(file.c_str(), std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return offset < all.size() ? all.substr(offset, count) : std::string();
}

inline bool FileExists(const std::string& file)
{
    return std::ifstream(file.c_str(), std::ios::binary).good();
}

} // namespace test
} // namespace tarn
