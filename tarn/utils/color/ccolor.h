// CColor<T>: an RGBA colour over the channel type T (the engine uses CColor<unsigned char>), packed into
// 32-bit pixels as 0xAABBGGRR (red in the lowest byte). The masks and shifts are fixed by every
// constructor and never change. kDefaultColorKey is the opaque magenta the engine keys buffers and
// pictures with; each source file that includes this header holds its own constant copy.
#pragma once

#include <cstdint>

namespace tarn
{

template <class T> class CColor
{
public:
    constexpr CColor(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}

    explicit CColor(std::uint32_t packed) : r(), g(), b(), a() { Set32(packed); }

    // Copies the channels; the masks and shifts are the standard ones in any case.
    constexpr CColor(const CColor& other) : r(other.r), g(other.g), b(other.b), a(other.a) {}

    CColor& operator=(const CColor& other)
    {
        r = other.r;
        g = other.g;
        b = other.b;
        a = other.a;
        return *this;
    }

    // Channels only.
    bool operator==(const CColor& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }

    // Shifted in 32-bit unsigned arithmetic, so an alpha of 128 or more cannot overflow an int.
    std::uint32_t Get32() const
    {
        return (std::uint32_t(r) << myRedShift) | (std::uint32_t(g) << myGreenShift) |
               (std::uint32_t(b) << myBlueShift) | (std::uint32_t(a) << myAlphaShift);
    }

    void Set32(std::uint32_t v)
    {
        r = static_cast<T>((v & myRedMask) >> myRedShift);
        g = static_cast<T>((v & myGreenMask) >> myGreenShift);
        b = static_cast<T>((v & myBlueMask) >> myBlueShift);
        a = static_cast<T>((v & myAlphaMask) >> myAlphaShift);
    }

    T GetR() const { return r; }
    T GetG() const { return g; }
    T GetB() const { return b; }
    T GetA() const { return a; }
    void SetA(T a_) { a = a_; }

    // The channel over 255: 0.0 to 1.0.
    float GetRf() const { return float(r) / 255.0f; }
    float GetGf() const { return float(g) / 255.0f; }
    float GetBf() const { return float(b) / 255.0f; }
    float GetAf() const { return float(a) / 255.0f; }

    T r;
    T g;
    T b;
    T a;

private:
    std::uint32_t myRedMask = 0xffu;
    std::uint32_t myGreenMask = 0xff00u;
    std::uint32_t myBlueMask = 0xff0000u;
    std::uint32_t myAlphaMask = 0xff000000u;
    std::uint8_t myRedShift = 0;
    std::uint8_t myGreenShift = 8;
    std::uint8_t myBlueShift = 16;
    std::uint8_t myAlphaShift = 24;
};

// Opaque magenta; internal linkage, constant-initialised in every file that includes this header.
static const CColor<unsigned char> kDefaultColorKey(255, 0, 255, 255);

} // namespace tarn
