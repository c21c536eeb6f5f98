#include "scene.h"

namespace bench
{

Scene Pyramid(int n)
{
    Scene s;
    s.name = "pyramid " + std::to_string(n * (n + 1) / 2);
    s.sanity = Sanity::kTopBoxStill;
    s.bodies.push_back({false, 80, 2, 0, 0, 1});
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < n - r; ++i)
            s.bodies.push_back({false, 1, 1, 1, (i - (n - r - 1) / 2.0f) * 1.05f, -0.5f - r});
    return s;
}

Scene Bin(int rows)
{
    Scene s;
    s.name = "bin " + std::to_string(16 * rows);
    s.sanity = Sanity::kInTheBin;
    s.bodies.push_back({false, 40, 2, 0, 0, 1});
    s.bodies.push_back({false, 2, 40, 0, -11, -19});
    s.bodies.push_back({false, 2, 40, 0, 11, -19});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 16; ++c)
            s.bodies.push_back({true, 1, 1, 1, -7.5f + c + 0.25f * (r % 2), -1 - 1.1f * r});
    return s;
}

} // namespace bench
