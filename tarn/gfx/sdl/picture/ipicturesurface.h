// The surface SDL_image made of a picture, as the plain side sees it: a view of its size, rows, pixel
// format and pixels (SurfaceView), and what a reader's correction may do with it (IPictureSurface). The
// SDL side fills the view and implements the interface (loadedsurface.cpp); the surface stays its own.
//
//     const SurfaceView read = surface.Read();
//     SurfaceView rgba;
//     const std::string why = surface.MakeRgba(read.w, read.h, rgba); // "" when SDL made it
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

struct SurfaceView
{
    int w = 0, h = 0;
    int bitsPerPixel = 0, bytesPerPixel = 0;
    int pitch = 0;
    std::uint8_t* pixels = nullptr; // null: the surface has none
    bool hasPalette = false;
    // Where a pixel's value holds its colours (red, green and blue together) and its alpha, and how many
    // low bits of an 8-bit alpha the format drops; without a palette.
    std::uint32_t colourMask = 0, alphaMask = 0;
    int alphaShift = 0, alphaLoss = 0;
    bool colourKeyed = false;
};

class IPictureSurface
{
public:
    virtual ~IPictureSurface() = default;

    // The surface the reader made, its pixels writable in place.
    virtual SurfaceView Read() const = 0;

    // Shows the read surface at a width below its own, its rows as they are.
    virtual void Narrow(int w) = 0;

    // Frees the read surface now, where a correction needs it no more before it makes its own.
    virtual void FreeRead() = 0;

    // A surface of w x h of 4 bytes a pixel, red in the low byte of a pixel's value, then green, blue and
    // alpha, in the read surface's place (which is freed once the correction ends): "" with its view in
    // `made`, or SDL's reason.
    virtual std::string MakeRgba(int w, int h, SurfaceView& made) = 0;
};

} // namespace tarn
