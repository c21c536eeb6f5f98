// Test helpers: whole files in and out, byte for byte.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace tarn
{
namespace test
{

// The file's bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& name)
{
    std::ifstream in(name.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's content with the given bytes.
inline void WriteFile(const std::string& name, const std::string& text)
{
    std::ofstream out(name.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace test
} // namespace tarn
