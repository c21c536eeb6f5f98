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

Scene Chain(int links)
{
    Scene s;
    s.name = "chain " + std::to_string(links);
    s.bodies.push_back({false, 0.25f, 0.25f, 0, 0, -20, 0, 0, 0, 1});
    for (int k = 0; k < links; ++k)
    {
        s.bodies.push_back({false, 1, 0.25f, 0.1f, 0.5f + k, -20, 0, 0, 0, 1});
        s.joints.push_back({k, k + 1, static_cast<float>(k), -20});
    }
    return s;
}

namespace
{

// The performer: torso, head, legs and arms, each joined to the torso.
void AddRagdoll(Scene& s, float x, float y, float vx, float vy, float spin, int group)
{
    const float mass = 0.4f;
    const int torso = static_cast<int>(s.bodies.size());
    s.bodies.push_back({false, 0.5f, 1.25f, 0.45f * mass, x, y, vx, vy, spin, group});
    s.bodies.push_back({true, 0.75f, 0.75f, 0.05f * mass, x, y - 0.9f, vx, vy, spin, group});
    s.bodies.push_back({false, 0.25f, 1.25f, 0.2f * mass, x, y + 1.24f, vx, vy, spin, group});
    s.bodies.push_back({false, 0.25f, 1.0f, 0.2f * mass, x, y - 1.12f, vx, vy, spin, group});
    s.joints.push_back({torso, torso + 1, x, y - 0.6f});
    s.joints.push_back({torso, torso + 2, x, y + 0.62f});
    s.joints.push_back({torso, torso + 3, x, y - 0.6f});
}

} // namespace

Scene RagdollRain(int columns, int rows)
{
    Scene s;
    const int dolls = columns * rows;
    s.name = dolls == 1 ? "1 rag-doll" : std::to_string(dolls) + " rag-dolls";
    // The game's frame: floor, walls, ceiling, platforms.
    s.bodies.push_back({false, 75, 25, 0, 0, 12});
    s.bodies.push_back({false, 25, 95, 0, -45, -12});
    s.bodies.push_back({false, 25, 95, 0, 45, -12});
    s.bodies.push_back({false, 50, 25, 0, 0, -55});
    s.bodies.push_back({false, 2.6f, 1.67f, 0, -31.42f, -1.33f});
    s.bodies.push_back({false, 2.6f, 1.67f, 0, 31.42f, -1.33f});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const float sign = (r + c) % 2 == 0 ? 1.0f : -1.0f;
            const float x = dolls == 1 ? 0.0f : -20.0f + 10.0f * c;
            AddRagdoll(s, x, -40.0f + 6.0f * r, 8 * sign, -5, 5 * sign, 1 + r * columns + c);
        }
    return s;
}

} // namespace bench
