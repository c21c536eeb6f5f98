#include "tarn/gfx/sdl/cpixelSDL.h"

#include "tarn/gfx/sdl/cplainblit.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tarn/gfx/sdl/pixelroutinesSDL.h"
#include "tarn/gfx/sdl/savetga.h"
#include "tarn/gfx/sdl/sdlvideo.h"

#include <SDL_rotozoom.h>

#include <algorithm>
#include <cmath>

namespace tarn
{
namespace
{

// Smoothing arguments of SDL_gfx's zoom and rotate, shared by every SDL image.
int s_resizeSmoothing = 0;
int s_rotateSmoothing = 1;

// SDL_gfx turns by no more than this many degrees by zooming, and makes its surfaces two rows taller than
// they show.
const double kLeastTurn = 0.001;
const long long kGuardRows = 2;

bool EndsWith(const std::string& text, const char* end)
{
    const size_t n = std::char_traits<char>::length(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A surface of the given one's kind (flags, depth, channel masks) and size.
SDL_Surface* SurfaceLike(SDL_Surface* like, int w, int h)
{
    SDL_PixelFormat* f = like->format;
    return SDL_CreateRGBSurface(like->flags, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

} // namespace

CPixelSDL::CPixelSDL()
    : mySurface(nullptr), myImageCopy(nullptr), myRawCopy(false), myAlphaAccumulate(false),
      myFillColor(0, 0, 0, 0)
{
}

CPixelSDL::CPixelSDL(SDL_Surface* surface) : CPixelSDL()
{
    AttachSurface(surface);
}

CPixelSDL::CPixelSDL(SDL_Surface* surface, const CColor<unsigned char>& colorKey, const std::string& fileName)
    : CPixelSDL(surface)
{
    myFileName = fileName;
    if (HasPixels(surface))
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY,
                        SDL_MapRGB(surface->format, colorKey.r, colorKey.g, colorKey.b));
}

CPixelSDL::~CPixelSDL()
{
    DropImageCopy();
    if (mySurface)
        CTextureManager::GetSingletonPtr()->Release(mySurface);
}

void CPixelSDL::DropImageCopy()
{
    if (myImageCopy && myImageCopy != mySurface)
        SDL_FreeSurface(myImageCopy);
    myImageCopy = nullptr;
}

void CPixelSDL::AttachSurface(SDL_Surface* surface)
{
    mySurface = myImageCopy = surface;
    mySurfaceRect = surface ? CRect(0, 0, surface->w, surface->h) : CRect();
    myImageRect = mySurfaceRect;
}

void CPixelSDL::SetSurface(SDL_Surface* surface, bool releaseOld)
{
    DropImageCopy();
    if (releaseOld && mySurface)
        CTextureManager::GetSingletonPtr()->Release(mySurface);
    AttachSurface(surface);
}

void CPixelSDL::PutPixel(int x, int y, const CColor<unsigned char>& color)
{
    x += myImageRect.x;
    y += myImageRect.y;
    // The image rect is not checked against the surface when set, so the surface bounds the write too.
    if (!HasPixels(mySurface) || !PointInRect(myImageRect, x, y) || !PointInRect(mySurfaceRect, x, y))
        return;
    Uint32 pixel = SDL_MapRGB(mySurface->format, color.r, color.g, color.b);
    if (color.a == 255)
        PutPixelRaw(mySurface, x, y, pixel);
    else
        PutPixelAlpha(mySurface, Sint16(x), Sint16(y), pixel, color.a);
}

CColor<unsigned char> CPixelSDL::GetPixel(int x, int y)
{
    x += myImageRect.x;
    y += myImageRect.y;
    if (!HasPixels(mySurface) || !PointInRect(myImageRect, x, y) || !PointInRect(mySurfaceRect, x, y))
        return CColor<unsigned char>(0, 0, 0, 255);
    CColor<unsigned char> color(0, 0, 0, 0);
    SDL_GetRGBA(GetPixelRaw(mySurface, x, y), mySurface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

// Straight through the surface's format, so that every pixel keeps its own alpha.
void CPixelSDL::ScaleColors(const double factor[3])
{
    if (!HasPixels(mySurface))
        return;
    for (int y = 0; y < mySurface->h; ++y)
        for (int x = 0; x < mySurface->w; ++x)
        {
            Uint8 c[4] = {0, 0, 0, 0};
            SDL_GetRGBA(GetPixelRaw(mySurface, x, y), mySurface->format, &c[0], &c[1], &c[2], &c[3]);
            for (int i = 0; i < 3; ++i)
                c[i] = static_cast<Uint8>(static_cast<int>(c[i] / 255.0 * factor[i] * 255.0));
            PutPixelRaw(mySurface, x, y, SDL_MapRGBA(mySurface->format, c[0], c[1], c[2], c[3]));
        }
}

void CPixelSDL::Fill(const CRect& rect)
{
    if (!HasPixels(mySurface) || mySurface->format->BytesPerPixel != 4)
        return;
    CRect area(rect.x + myImageRect.x, rect.y + myImageRect.y, rect.w, rect.h);
    ClipRect(area, myImageRect);
    ClipRect(area, mySurfaceRect);
    const Uint32 pixel =
        SDL_MapRGBA(mySurface->format, myFillColor.r, myFillColor.g, myFillColor.b, myFillColor.a);
    for (int y = area.y; y < area.y + area.h; ++y)
    {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(mySurface->pixels) + y * mySurface->pitch);
        std::fill(row + area.x, row + area.x + area.w, pixel);
    }
}

SDL_Surface* CPixelSDL::GetSDLSurface()
{
    // Nothing to hold: no surface, a surface without pixels, or an image rect without any.
    if (!HasPixels(mySurface) || myImageRect.w <= 0 || myImageRect.h <= 0)
        return nullptr;
    if (myImageCopy && myImageCopy->w == myImageRect.w && myImageCopy->h == myImageRect.h)
        return myImageCopy;
    DropImageCopy();
    if (!IsSubRect())
    {
        myImageCopy = mySurface;
        return myImageCopy;
    }
    myImageCopy = SurfaceLike(mySurface, myImageRect.w, myImageRect.h);
    if (myImageCopy)
    {
        // Copies the alpha channel too (a blending blit would leave the fresh copy transparent); keyed
        // pixels stay out, and the copy keeps the key and the per-surface alpha.
        CPlainBlit plain(mySurface, true);
        SDL_Rect from = ToSDLRect(myImageRect);
        SDL_BlitSurface(mySurface, &from, myImageCopy, nullptr);
        if (mySurface->flags & SDL_SRCCOLORKEY)
            SDL_SetColorKey(myImageCopy, SDL_SRCCOLORKEY, mySurface->format->colorkey);
        if (mySurface->flags & SDL_SRCALPHA)
            SDL_SetAlpha(myImageCopy, SDL_SRCALPHA, mySurface->format->alpha);
    }
    return myImageCopy;
}

CPixelSDL* CPixelSDL::Made(SDL_Surface* surface)
{
    CPixelSDL* image = new CPixelSDL(surface);
    if (!surface)
    {
        const std::string error = SDL_GetError();
        image->myFailure = error.empty() ? std::string("SDL made no surface") : error;
    }
    return image;
}

CImagePlan CPixelSDL::PlanMade(int w, int h) const
{
    const int depth = mySurface->format->BitsPerPixel;
    const long long pixels = static_cast<long long>(myImageRect.w) * myImageRect.h;
    long long bytes = w * (h + kGuardRows) * (depth == 8 ? 1 : 4);
    // The copy of a sub-rectangle that GetSDLSurface keeps, where it is still to be made, and SDL_gfx's
    // 32-bit copy of a picture of another depth than 8 or 32 bits.
    const bool copied = myImageCopy && myImageCopy->w == myImageRect.w && myImageCopy->h == myImageRect.h;
    if (!copied && IsSubRect())
        bytes += pixels * mySurface->format->BytesPerPixel;
    if (depth != 8 && depth != 32)
        bytes += pixels * 4;
    return CImagePlan{w, h, bytes};
}

CImagePlan CPixelSDL::PlanResize(int w, int h)
{
    if (!HasPixels(mySurface) || myImageRect.w <= 0 || myImageRect.h <= 0)
        return CImagePlan{0, 0, 0};
    int madeW = 0, madeH = 0;
    zoomSurfaceSize(myImageRect.w, myImageRect.h, double(w) / myImageRect.w, double(h) / myImageRect.h,
                    &madeW, &madeH);
    return PlanMade(madeW, madeH);
}

CImagePlan CPixelSDL::PlanRotate(float degrees)
{
    if (!HasPixels(mySurface) || myImageRect.w <= 0 || myImageRect.h <= 0)
        return CImagePlan{0, 0, 0};
    int madeW = 0, madeH = 0;
    if (std::fabs(double(degrees)) > kLeastTurn)
        rotozoomSurfaceSize(myImageRect.w, myImageRect.h, degrees, 1.0, &madeW, &madeH);
    else
        zoomSurfaceSize(myImageRect.w, myImageRect.h, 1.0, 1.0, &madeW, &madeH);
    return PlanMade(madeW, madeH);
}

IPixel* CPixelSDL::Resize(int w, int h)
{
    // An image without pixels gives an empty image, as a zoom that fails does.
    SDL_Surface* source = GetSDLSurface();
    if (!source)
        return new CPixelSDL();
    SDL_ClearError();
    return Made(zoomSurface(source, double(w) / myImageRect.w, double(h) / myImageRect.h, s_resizeSmoothing));
}

IPixel* CPixelSDL::Rotate(float degrees)
{
    // An image without pixels gives an empty image, as a rotation that fails does: SDL_gfx turns by less
    // than 0.001 degrees by zooming, and its zoom reads through the missing pixels of such a surface.
    SDL_Surface* source = GetSDLSurface();
    if (!source)
        return new CPixelSDL();
    // SDL_gfx fills the corners of a keyed picture with its key colour, which a picture with an alpha
    // channel does not blit as transparent: such a picture turns without its key, and so gets
    // transparent corners.
    const bool keyed = source->format->Amask && (source->flags & SDL_SRCCOLORKEY);
    const Uint32 key = source->format->colorkey;
    if (keyed)
        SDL_SetColorKey(source, 0, 0);
    SDL_ClearError();
    SDL_Surface* rotated = rotozoomSurface(source, degrees, 1.0, s_rotateSmoothing);
    CPixelSDL* image = Made(rotated);
    if (keyed)
        SDL_SetColorKey(source, SDL_SRCCOLORKEY, key);
    return image;
}

IPixel* CPixelSDL::Clone()
{
    // A surface without pixels is not converted: the clone is empty, as when the conversion fails.
    SDL_Surface* converted = nullptr;
    if (HasPixels(mySurface))
    {
        SDL_ClearError();
        SDL_Surface* fresh = SurfaceLike(mySurface, mySurface->w, mySurface->h);
        if (fresh)
        {
            converted = ToDisplayFormat(fresh, true);
            SDL_FreeSurface(fresh);
        }
    }
    CPixelSDL* clone = HasPixels(mySurface) ? Made(converted) : new CPixelSDL(converted);
    clone->myRawCopy = true;
    clone->myImageRect = myImageRect;
    if (!converted)
        return clone;
    if (mySurface->format->BytesPerPixel == 4 && mySurface->format->Amask)
    {
        Blit(clone);
        return clone;
    }
    // The raw copy takes only 32-bit pixels with alpha; SDL converts the others: opaque, except the
    // keyed pixels, which stay transparent.
    SDL_Rect from = ToSDLRect(myImageRect), to = from;
    SDL_FillRect(converted, &to, 0);
    CPlainBlit plain(mySurface, true);
    SDL_BlitSurface(mySurface, &from, converted, &to);
    return clone;
}

IPixel* CPixelSDL::WithAlpha(unsigned char alpha)
{
    CPixelSDL* clone = static_cast<CPixelSDL*>(Clone());
    SDL_Surface* s = clone->mySurface;
    if (!s || s->format->BytesPerPixel != 4)
        return clone;
    const Uint32 amask = s->format->Amask;
    const int shift = s->format->Ashift;
    for (int y = 0; y < s->h; ++y)
    {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
        {
            if (row[x] == 0)
                continue;
            Uint32 old = (row[x] & amask) >> shift;
            Uint32 scaled = Uint32(old / 255.0 * alpha / 255.0 * 255.0);
            row[x] = (row[x] & ~amask) | ((scaled << shift) & amask);
        }
    }
    return clone;
}

CRect CPixelSDL::ToSurfaceRect(const CRect& rect) const
{
    CRect r(rect.x + myImageRect.x, rect.y + myImageRect.y, rect.w, rect.h);
    const int right = myImageRect.x + myImageRect.w, bottom = myImageRect.y + myImageRect.h;
    // A rect that starts past an edge keeps width 0 rather than a negative one, which SDL would read as
    // a huge unsigned width.
    if (r.x + r.w > right)
        r.w = std::max(0, right - r.x);
    if (r.y + r.h > bottom)
        r.h = std::max(0, bottom - r.y);
    return r;
}

namespace
{

// The copy the target's flags choose; its result is not reported. Nothing is drawn from or onto a
// missing surface or one without pixels.
void CopyRect(SDL_Surface* source, const CRect& from, CPixelSDL* target, const CRect& to, bool accumulate,
              bool raw)
{
    SDL_Surface* dst = target->GetRawSurface();
    if (!HasPixels(source) || !HasPixels(dst))
        return;
    SDL_Rect f = ToSDLRect(from), t = ToSDLRect(to);
    if (accumulate)
        BlitAccumulateAlpha(source, &f, dst, &t);
    else if (raw)
        BlitRawCopy(source, &f, dst, &t);
    else if (!BlitSameFormatFast(source, f, dst, t))
        SDL_UpperBlit(source, &f, dst, &t);
}

} // namespace

bool CPixelSDL::BlitRect(IPixel* target, const CRect& from, const CRect& to)
{
    if (target->IsNull())
        return false; // nothing is drawn onto the null image
    CPixelSDL* t = CastToPixelSDL(target);
    if (!t)
        return false;
    CopyRect(mySurface, ToSurfaceRect(from), t, t->ToSurfaceRect(to), t->myAlphaAccumulate, t->myRawCopy);
    return true;
}

bool CPixelSDL::Blit(IPixel* target)
{
    if (target->IsNull())
        return false; // nothing is drawn onto the null image
    CPixelSDL* t = CastToPixelSDL(target);
    if (!t)
        return false;
    CopyRect(mySurface, myImageRect, t, t->ToSurfaceRect(CRect(0, 0, myImageRect.w, myImageRect.h)),
             t->myAlphaAccumulate, t->myRawCopy);
    return true;
}

void CPixelSDL::SetParam(int id, const CAnyContainer& value)
{
    switch (id)
    {
    case 0:
        myRawCopy = value.Get<bool>();
        break;
    case 1:
        myAlphaAccumulate = value.Get<bool>();
        break;
    case 2:
        s_resizeSmoothing = value.Get<int>();
        break;
    case 3:
        s_rotateSmoothing = value.Get<int>();
        break;
    case 4:
        myFillColor = value.Get<CColor<unsigned char>>();
        break;
    default:
        break;
    }
}

bool CPixelSDL::Save(const std::string& file)
{
    // Nothing is written for an image without pixels, and no file is made.
    if (!HasPixels(mySurface))
        return false;
    if (EndsWith(file, "tga"))
        return SaveTGAUncompressed(mySurface, file.c_str()) == 0;
    SDL_Surface* surface = mySurface;
    return WriteThroughFile(file.c_str(),
                            [surface](SDL_RWops* out) { return SDL_SaveBMP_RW(surface, out, 0); }) == 0;
}

} // namespace tarn
