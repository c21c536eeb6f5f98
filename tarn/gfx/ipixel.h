// IPixel: the image interface. Every picture the engine handles (a loaded picture, an off-screen buffer,
// a sub-picture of a shared sheet, the screen) is an IPixel, made, copied and freed only through the Gfx
// facade (gfx.h). An image shows its image rect, a rectangle of its surface: pixel coordinates given to
// it are relative to that rect's top-left corner, and GetWidth/GetHeight are the rect's size.
//
//     IPixel* sprite = Gfx::LoadImage("data/gfx/ball.png", kDefaultColorKey);
//     sprite->Blit(Gfx::GetScreen());          // at the top-left corner of the target's image rect
//     IPixel* faded = sprite->WithAlpha(128);  // a new image; the caller frees it with Gfx::FreeImage
//
// No operation yields no image at all: one that has nothing to give answers the null image (IsNull true,
// cnullpixel.h). New images returned by Resize, Rotate, WithAlpha and Clone belong to the caller. What
// Resize and Rotate would make can be asked before it is made (PlanResize, PlanRotate); an image the back
// end could not make is empty and says why (GetFailure).
#pragma once

#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/containers/anycontainer/canycontainer.h"
#include "tarn/utils/math/crect.h"

#include <string>

namespace tarn
{

namespace types
{
// The back end of an image: 0 the null image, 1 SDL images (plain and screen).
typedef int gfx_type;
} // namespace types

// What making a new image from an image takes: the new image's size, and the bytes held for it while it is
// made (its surface and the copies made on the way). All 0 where nothing would be made.
struct CImagePlan
{
    int w;
    int h;
    long long bytes;
};

class IPixel
{
public:
    virtual ~IPixel() {}

    virtual bool IsNull() const { return false; }
    virtual types::gfx_type GetType() const = 0;
    // True when the image has no surface.
    virtual bool IsEmpty() const = 0;

    // Outside the image rect a write is ignored and a read gives opaque black.
    virtual void PutPixel(int x, int y, const CColor<unsigned char>& color) = 0;
    virtual CColor<unsigned char> GetPixel(int x, int y) = 0;
    // Fills the part of rect inside the image rect with the fill colour (SetParam 4).
    virtual void Fill(const CRect& rect) = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    virtual IPixel* Resize(int w, int h) = 0;
    virtual IPixel* Rotate(float degrees) = 0;
    virtual IPixel* WithAlpha(unsigned char alpha) = 0;
    virtual IPixel* Clone() = 0;
    // What Resize(w, h) and Rotate(degrees) would make, without making it (the null image makes nothing).
    virtual CImagePlan PlanResize(int w, int h);
    virtual CImagePlan PlanRotate(float degrees);
    // Why a new image has no surface (what the back end said when it could not make it), or "".
    virtual std::string GetFailure() const;

    // Copies from (this image's coordinates) to (the target's); false when the target is not drawable.
    virtual bool BlitRect(IPixel* target, const CRect& from, const CRect& to) = 0;
    // Copies the whole image rect to the top-left corner of the target's image rect.
    virtual bool Blit(IPixel* target) = 0;

    // In surface coordinates.
    virtual void SetImageRect(const CRect& rect) = 0;
    virtual CRect GetImageRect() const = 0;
    virtual bool IsSubRect() const = 0;
    virtual int GetSurfaceWidth() const = 0;
    virtual int GetSurfaceHeight() const = 0;
    virtual int GetImageX() const = 0;
    virtual int GetImageY() const = 0;

    // 0: raw-copy target (bool); 1: alpha-accumulating target (bool); 2: resize smoothing (int, all
    // images); 3: rotate smoothing (int, all images); 4: fill colour (CColor). Other ids do nothing.
    virtual void SetParam(int id, const CAnyContainer& value);
    // Writes the whole surface: TGA when the name ends in "tga", else BMP.
    virtual bool Save(const std::string& file);
    virtual std::string GetFileName() const;
    // The screen image presents the frame and collects the changed rectangles; other images ignore both.
    virtual void Flip() {}
    virtual void AddDirtyRect(const CRect& rect);
    // Scales red, green and blue of every pixel of the whole surface by the factors; each pixel keeps
    // its own alpha, transparent ones included. The null image has nothing to scale.
    virtual void ScaleColors(const double factor[3]) { (void)factor; }
};

} // namespace tarn
