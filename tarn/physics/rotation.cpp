/*
 * Looks the angle's bits up in a per-thread hashed table, computing the matrix and overwriting the
 * slot on a miss.
 */
#include "tarn/physics/rotation.h"

#include <cstdint>
#include <cstring>

namespace tarn
{

namespace
{

const int kRememberedBits = 9;

// Plain data, so the table needs no construction.
struct Remembered
{
    uint32_t bits;
    // Zero in an unused slot, which would otherwise match angle 0.0f, whose bits are 0 too.
    uint32_t valid;
    float c1x, c1y, c2x, c2y;
};

} // namespace

CMatrix22 Rotation(float angle)
{
    static thread_local Remembered s_table[1 << kRememberedBits];
    uint32_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    Remembered& r = s_table[(bits * 2654435761u) >> (32 - kRememberedBits)];
    // Comparing bits keeps 0.0f and -0.0f apart and lets a NaN match itself.
    if (!r.valid || r.bits != bits)
    {
        const CMatrix22 m(angle);
        r = Remembered{bits, 1, m.col1.x, m.col1.y, m.col2.x, m.col2.y};
    }
    return CMatrix22(CVector2(r.c1x, r.c1y), CVector2(r.c2x, r.c2y));
}

} // namespace tarn
