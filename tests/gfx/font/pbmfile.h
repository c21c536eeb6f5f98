// Test helper: reads a plain PBM (P1) picture into rows of 0 and 1, y * width + x.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

using Bitmap = std::vector<int>;

// False when the file is missing or malformed.
inline bool ReadPbm(const std::string& path, int& width, int& height, Bitmap& picture)
{
    std::ifstream in(path);
    std::string magic;
    if (!(in >> magic) || magic != "P1")
        return false;
    auto skipComments = [&in]
    {
        while (in >> std::ws && in.peek() == '#')
            in.ignore(1 << 20, '\n');
    };
    skipComments();
    in >> width;
    skipComments();
    in >> height;
    if (!in || width <= 0 || height <= 0)
        return false;
    picture.clear();
    char c = 0;
    while (static_cast<int>(picture.size()) < width * height && in >> c)
    {
        if (c != '0' && c != '1')
            return false;
        picture.push_back(c - '0');
    }
    return static_cast<int>(picture.size()) == width * height;
}

} // namespace test
} // namespace tarn
