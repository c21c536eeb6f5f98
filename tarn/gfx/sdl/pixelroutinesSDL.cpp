/*
 * Writes, reads and blends single pixels of an SDL surface, and copies rectangles between 32-bit
 * surfaces by working on their memory directly. The single-pixel routines neither clip nor lock,
 * so the caller passes coordinates inside a surface whose pixels are accessible. Two of the blits
 * share one row walker that cuts the rectangle to both surfaces and hands each pair of rows to a
 * small function. The third does its own clipping against the target's clip rectangle and turns
 * down surfaces it cannot copy value for value. No state is kept between calls.
 */
#include "tarn/gfx/sdl/pixelroutinesSDL.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarn
{
namespace
{

// The row step is the pitch, in bytes, since rows may be padded: with 3 bytes a pixel and a pitch
// of 12, (2, 1) lies at 12 + 6 = 18.
Uint8* PixelAddress(SDL_Surface* surface, int x, int y)
{
    return static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
}

// old + ((new - old) * alpha >> 8) on one channel in place.
Uint32 BlendMasked(Uint32 oldValue, Uint32 newValue, Uint32 mask, Uint8 alpha)
{
    // 64 bits are needed because the channel is blended where it stands: a difference of 0xff0000
    // times 255 no longer fits a signed 32-bit int. The final mask drops fraction bits that fall
    // below the channel.
    std::int64_t o = oldValue & mask;
    std::int64_t n = newValue & mask;
    return Uint32(o + (((n - o) * alpha) >> 8)) & mask;
}

Uint8 BlendByte(Uint8 o, Uint8 n, Uint8 alpha)
{
    // The shift rounds down, not towards zero: at alpha 128, 10 towards 11 stays 10, while 11
    // towards 10 gives 10.
    return Uint8(o + (((int(n) - int(o)) * alpha) >> 8));
}

// Walks the rows both 32-bit blits copy: the run and row counts are cut at the right and bottom edges
// of both surfaces, a negative x is raised to 0 (shortening the run), rows at a negative y are skipped.
// row(source, target, run) gets each pair of rows. -1 unless both surfaces have 4 bytes per pixel.
template <class F> int ForEachRow(SDL_Surface* src, SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to, F row)
{
    if (src->format->BytesPerPixel != 4 || dst->format->BytesPerPixel != 4)
        return -1;
    // A negative x first widens the room to the edge and is then taken off the run: x = -3 in a
    // source 10 wide leaves 13, then 10.
    int run = std::min(std::min(int(from->w), src->w - from->x), std::min(int(to->w), dst->w - to->x));
    int rows = std::min(std::min(int(from->h), src->h - from->y), std::min(int(to->h), dst->h - to->y));
    int srcX = from->x, dstX = to->x;
    if (srcX < 0)
    {
        run += srcX;
        srcX = 0;
    }
    if (dstX < 0)
    {
        run += dstX;
        dstX = 0;
    }
    if (run <= 0 || rows <= 0)
        return 0;
    for (int i = 0; i < rows; ++i)
    {
        int sy = from->y + i, dy = to->y + i;
        if (sy < 0 || dy < 0)
            continue;
        row(reinterpret_cast<const Uint32*>(PixelAddress(src, srcX, sy)),
            reinterpret_cast<Uint32*>(PixelAddress(dst, dstX, dy)), run);
    }
    return 0;
}

} // namespace

void PutPixelRaw(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    Uint8* p = PixelAddress(surface, x, y);
    switch (surface->format->BytesPerPixel)
    {
    case 1:
        *p = Uint8(pixel);
        break;
    case 2:
        *reinterpret_cast<Uint16*>(p) = Uint16(pixel);
        break;
    // The lowest byte goes first, the order GetPixelRaw puts the three back together in.
    case 3:
        p[0] = Uint8(pixel);
        p[1] = Uint8(pixel >> 8);
        p[2] = Uint8(pixel >> 16);
        break;
    case 4:
        *reinterpret_cast<Uint32*>(p) = pixel;
        break;
    default:
        break;
    }
}

Uint32 GetPixelRaw(SDL_Surface* surface, int x, int y)
{
    const Uint8* p = PixelAddress(surface, x, y);
    switch (surface->format->BytesPerPixel)
    {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    case 4:
        return *reinterpret_cast<const Uint32*>(p);
    default:
        return 0;
    }
}

void PutPixelAlpha(SDL_Surface* surface, Sint16 x, Sint16 y, Uint32 pixel, Uint8 alpha)
{
    // The blends divide by 256, so alpha 255 would take 0 towards 255 only as far as 254; full
    // alpha stores the value outright, its alpha bits included.
    if (alpha == 255)
    {
        PutPixelRaw(surface, x, y, pixel);
        return;
    }
    SDL_PixelFormat* f = surface->format;
    switch (f->BytesPerPixel)
    {
    case 1:
    {
        Uint8* p = PixelAddress(surface, x, y);
        // Palette indices cannot be mixed, so the two entries' colours are blended and SDL_MapRGB
        // finds the palette's closest match.
        const SDL_Color& o = f->palette->colors[*p];
        const SDL_Color& n = f->palette->colors[Uint8(pixel)];
        *p = Uint8(SDL_MapRGB(f, BlendByte(o.r, n.r, alpha), BlendByte(o.g, n.g, alpha),
                              BlendByte(o.b, n.b, alpha)));
        break;
    }
    case 2:
    case 4:
    {
        Uint32 old = GetPixelRaw(surface, x, y);
        // The three colour channels are blended and the target keeps its own alpha bits.
        Uint32 value = BlendMasked(old, pixel, f->Rmask, alpha) | BlendMasked(old, pixel, f->Gmask, alpha) |
                       BlendMasked(old, pixel, f->Bmask, alpha) | (old & f->Amask);
        PutPixelRaw(surface, x, y, value);
        break;
    }
    case 3:
    {
        Uint8* p = PixelAddress(surface, x, y);
        // A channel's shift gives its byte: a shift of 16 means p[2] and bits 16 to 23 of the
        // pixel.
        const int shifts[3] = {f->Rshift / 8, f->Gshift / 8, f->Bshift / 8};
        for (int s : shifts)
            p[s] = BlendByte(p[s], Uint8(pixel >> (8 * s)), alpha);
        break;
    }
    default:
        break;
    }
}

// Copies all 32 bits, alpha included, without comparing the channel masks; memcpy requires that
// source and target rows do not overlap.
int BlitRawCopy(SDL_Surface* src, SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to)
{
    return ForEachRow(src, from, dst, to,
                      [](const Uint32* s, Uint32* d, int run) { std::memcpy(d, s, size_t(run) * 4); });
}

int BlitAccumulateAlpha(SDL_Surface* src, SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to)
{
    return ForEachRow(src, from, dst, to,
                      [](const Uint32* s, Uint32* d, int run)
                      {
                          for (int k = 0; k < run; ++k)
                          {
                              Uint32 l = s[k] >> 24;
                              Uint32 h = d[k] >> 24;
                              if (s[k] == 0 || l == 0 || h == 255)
                                  continue;
                              // A stronger source closes part of the gap, a weaker or equal one
                              // adds half of itself: 128 over 0 gives 64, and 128 again gives 96.
                              // 200 over 200 reaches 300, which must be held to 255 or its high
                              // bit would be lost in the shift below.
                              double raised = l > h ? h + (l / 255.0) * (double(l) - h) : h + l * 0.5;
                              Uint32 a = Uint32(std::min(raised, 255.0));
                              d[k] = (d[k] & 0x00ffffffu) | (a << 24);
                          }
                      });
}

// False means nothing was written and the blit is still to be done; true means it is complete,
// even if clipping left nothing. The size comes from the source rectangle alone.
bool BlitSameFormatFast(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to)
{
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    // SDL ignores a per-surface alpha of 255 on a surface without an alpha channel.
    const bool blended = (src->flags & SDL_SRCALPHA) && sf->alpha != SDL_ALPHA_OPAQUE;
    // Values are copied unconverted, so both surfaces need the same colour masks and no alpha
    // channel, and pixels that can be reached without a lock.
    if (blended || (src->flags & SDL_RLEACCEL) || sf->BytesPerPixel != 4 || df->BytesPerPixel != 4 ||
        sf->Amask || df->Amask || sf->Rmask != df->Rmask || sf->Gmask != df->Gmask ||
        sf->Bmask != df->Bmask || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst))
        return false;
    // The clipping of SDL_UpperBlit: to the source surface, then to the target's clip rectangle.
    int srcX = from.x, srcY = from.y, w = from.w, h = from.h, dstX = to.x, dstY = to.y;
    if (srcX < 0)
    {
        w += srcX;
        dstX -= srcX;
        srcX = 0;
    }
    w = std::min(w, src->w - srcX);
    if (srcY < 0)
    {
        h += srcY;
        dstY -= srcY;
        srcY = 0;
    }
    h = std::min(h, src->h - srcY);
    const SDL_Rect& clip = dst->clip_rect;
    // Cutting the left edge moves source and target together to keep them aligned: from x -5,
    // width 20, to x 10 becomes source 0, width 15, target 15; a clip starting at 18 then gives
    // source 3, width 12, target 18.
    int d = clip.x - dstX;
    if (d > 0)
    {
        w -= d;
        dstX += d;
        srcX += d;
    }
    w -= std::max(0, dstX + w - clip.x - clip.w);
    d = clip.y - dstY;
    if (d > 0)
    {
        h -= d;
        dstY += d;
        srcY += d;
    }
    h -= std::max(0, dstY + h - clip.y - clip.h);
    // Nothing left to copy; a surface without pixels has a null pixel pointer.
    if (w <= 0 || h <= 0)
        return true;
    // A keyed blit compares and writes the colour bits only; a plain one copies the values.
    const bool keyed = (src->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 rgb = sf->Rmask | sf->Gmask | sf->Bmask;
    // The key loses its non-colour bits as each pixel does, so with 24 colour bits a pixel
    // 0xff00ff00 still matches the key 0x0000ff00.
    const Uint32 key = sf->colorkey & rgb;
    for (int y = 0; y < h; ++y)
    {
        const Uint32* s = reinterpret_cast<const Uint32*>(PixelAddress(src, srcX, srcY + y));
        Uint32* t = reinterpret_cast<Uint32*>(PixelAddress(dst, dstX, dstY + y));
        if (!keyed)
        {
            // memmove allows the two runs to overlap within a row when both surfaces share pixels.
            std::memmove(t, s, size_t(w) * 4);
            continue;
        }
        // A select rather than a branch, so the compiler can vectorise the row.
        for (int x = 0; x < w; ++x)
        {
            const Uint32 p = s[x] & rgb;
            t[x] = p == key ? t[x] : p;
        }
    }
    return true;
}

// SDL 1.2 rectangles have 16-bit fields: a position survives from -32768 to 32767, a size from 0
// to 65535.
SDL_Rect ToSDLRect(const CRect& rect)
{
    SDL_Rect r;
    r.x = Sint16(rect.x);
    r.y = Sint16(rect.y);
    r.w = Uint16(rect.w);
    r.h = Uint16(rect.h);
    return r;
}

} // namespace tarn
