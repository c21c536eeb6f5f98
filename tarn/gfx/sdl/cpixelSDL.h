// CPixelSDL: the SDL image. It shows its image rect of an SDL surface and holds one share of that
// surface, given back to CTextureManager when the image dies (which frees a surface the manager does not
// know). Several images may show one surface: a shared picture, or frames of one sheet.
//
// As a blit target an image copies in one of three ways, chosen by its own flags: alpha accumulation
// (SetParam 1), a verbatim 32-bit copy (SetParam 0: alpha buffers, clones) or SDL's blit, which honours
// the source's colour key and alpha. Pixels are read and written through the surface's own format.
//
// An image without pixels (no surface, or a surface of width or height 0) hands its surface to neither
// SDL nor SDL_gfx: Resize, Rotate, Clone and WithAlpha give empty images, a blit from or onto it draws
// nothing (and answers true, as for a missing surface), pixel reads give opaque black, writes and fills
// do nothing, and Save answers false without making a file. So does Resize or Rotate of an image rect
// of width or height 0. Where SDL or SDL_gfx cannot make a new image, it is empty and keeps SDL's reason
// (GetFailure); PlanResize and PlanRotate give the size SDL_gfx will make and what it holds meanwhile.
#pragma once

#include "tarn/gfx/ipixel.h"

#include <SDL.h>

#include <string>

namespace tarn
{

class CPixelSDL : public IPixel
{
public:
    // The type every SDL image reports.
    static const types::gfx_type kSDLType = 1;

    CPixelSDL();
    // Takes the surface's share; null gives an empty image.
    explicit CPixelSDL(SDL_Surface* surface);
    // As above, keeps the file name and switches the surface's colour key on (red, green, blue of key).
    CPixelSDL(SDL_Surface* surface, const CColor<unsigned char>& colorKey, const std::string& fileName);
    ~CPixelSDL() override;
    CPixelSDL(const CPixelSDL&) = delete;
    CPixelSDL& operator=(const CPixelSDL&) = delete;

    types::gfx_type GetType() const override { return kSDLType; }
    bool IsEmpty() const override { return mySurface == nullptr; }
    void PutPixel(int x, int y, const CColor<unsigned char>& color) override;
    CColor<unsigned char> GetPixel(int x, int y) override;
    void Fill(const CRect& rect) override;
    void ScaleColors(const double factor[3]) override;
    int GetWidth() const override { return myImageRect.w; }
    int GetHeight() const override { return myImageRect.h; }
    IPixel* Resize(int w, int h) override;
    IPixel* Rotate(float degrees) override;
    IPixel* WithAlpha(unsigned char alpha) override;
    IPixel* Clone() override;
    CImagePlan PlanResize(int w, int h) override;
    CImagePlan PlanRotate(float degrees) override;
    std::string GetFailure() const override { return myFailure; }
    bool BlitRect(IPixel* target, const CRect& from, const CRect& to) override;
    bool Blit(IPixel* target) override;
    void SetImageRect(const CRect& rect) override { myImageRect = rect; }
    CRect GetImageRect() const override { return myImageRect; }
    bool IsSubRect() const override { return myImageRect != mySurfaceRect; }
    int GetSurfaceWidth() const override { return mySurfaceRect.w; }
    int GetSurfaceHeight() const override { return mySurfaceRect.h; }
    int GetImageX() const override { return myImageRect.x; }
    int GetImageY() const override { return myImageRect.y; }
    void SetParam(int id, const CAnyContainer& value) override;
    bool Save(const std::string& file) override;
    std::string GetFileName() const override { return myFileName; }

    // The rect moved by the image rect's origin, its width and height cut at the image rect's right and
    // bottom edges (nothing is cut at the left or top).
    virtual CRect ToSurfaceRect(const CRect& rect) const;
    // A surface holding exactly the image rect: the surface itself, or a copy of the sub-rectangle kept
    // until the image rect's size changes. Null for an image without pixels and for an image rect of
    // width or height 0 or less.
    virtual SDL_Surface* GetSDLSurface();
    virtual SDL_Surface* GetRawSurface() { return mySurface; }
    // Shows a new (non-null) surface whole; releaseOld gives the old surface's share back.
    virtual void SetSurface(SDL_Surface* surface, bool releaseOld);

    bool IsRawCopy() const { return myRawCopy; }

protected:
    // Frees the sub-rectangle copy unless it is the surface itself.
    void DropImageCopy();
    // Shows the whole surface (null: an empty image) without touching either copy.
    void AttachSurface(SDL_Surface* surface);
    // The plan of a w x h surface made by SDL_gfx from GetSDLSurface.
    CImagePlan PlanMade(int w, int h) const;
    // A new image on the surface SDL or SDL_gfx made; without one, empty with SDL's reason.
    static CPixelSDL* Made(SDL_Surface* surface);

    SDL_Surface* mySurface;
    SDL_Surface* myImageCopy;
    bool myRawCopy;
    bool myAlphaAccumulate;
    CRect myImageRect;
    CRect mySurfaceRect;
    std::string myFileName;
    CColor<unsigned char> myFillColor;
    std::string myFailure;
};

} // namespace tarn
