// The Gfx facade: the one place images come from and go to. It holds the installed graphics factory, the
// screen image and the screen rectangle, and forwards every request to the factory; without a factory it
// answers the null image and logs a warning.
//
//     Gfx::SetFactory(factory);                       // the gfx task, at its start
//     IPixel* buffer = Gfx::NewBuffer(64, 64);        // transparent, per-pixel alpha
//     IPixel* picture = Gfx::LoadImage("data/gfx/a.png", kDefaultColorKey);
//     Gfx::FreeImage(picture);                        // never deletes the null image
//     Gfx::SetFactory(nullptr);                       // the gfx task, at its stop; then it deletes it
//
// Who owns the factory: whoever installs it, until it is left installed for ReleaseFactory, which deletes
// the factory still installed. The gfx task keeps its own: it takes it out and deletes it at its stop.
// The screen image is never the facade's. The window task reports the video flags and depth new surfaces are
// made with (SetVideoFlags, SetBitsPerPixel). SetImageLoadErrorsLogged (on at start) switches the SDL
// factory's load-failure line.
#pragma once

#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/math/crect.h"

#include <cstdint>
#include <string>

namespace tarn
{

class CGfxFactory;
class IPixel;

namespace Gfx
{

// While on (as at start), a picture that cannot be loaded logs an error line.
void SetImageLoadErrorsLogged(bool logged);
bool AreImageLoadErrorsLogged();

// The largest surface the engine asks for: X11 ends the program on a window side past its 15-bit limits,
// and the dummy driver spends minutes on a huge surface. The window refuses such modes and the sprites
// such buffers before SDL is asked. Pictures loaded from files have a bound of their own, on what their
// load takes (tarn/gfx/sdl/picture/picturebound.h).
const int kLargestSurfaceSide = 16383;
const long long kLargestSurfaceBytes = 512LL * 1024 * 1024;
// Whether a w x h surface of the given bytes per pixel lies within those bounds. A side of 0 or less
// passes the size test: it is left to whoever makes the surface.
bool IsSurfaceSizePossible(int w, int h, int bytesPerPixel);

// Keyed buffer: no message without a factory.
IPixel* NewBuffer(int w, int h, const CColor<unsigned char>& colorKey);
// Transparent buffer with per-pixel alpha.
IPixel* NewBuffer(int w, int h);
// A copy of the image (another share of a loaded picture, else a clone).
IPixel* NewBuffer(IPixel* image);
IPixel* LoadImage(const std::string& file, const CColor<unsigned char>& colorKey);
void FreeImage(IPixel* image);
// Forwards of the factory's reserved operations.
bool LockImage(IPixel* image);
void UnlockImage(IPixel* image);

// Installs a factory over none (the previous one is not deleted); null takes it out again, undeleted.
void SetFactory(CGfxFactory* factory);
// Deletes the factory still installed, if any, and clears it.
void ReleaseFactory();
CGfxFactory* GetFactory();

// The null image until SetScreen; null after SetScreen(nullptr).
IPixel* GetScreen();
void SetScreen(IPixel* image);
// The screen's size, kept current on every window resize; all 0 at start.
CRect& GetScreenRect();

// Surface-making settings: the SDL video flags (0 at start) and depth (32 at start) of new surfaces.
void SetVideoFlags(std::uint32_t flags);
std::uint32_t GetVideoFlags();
void SetBitsPerPixel(int bpp);
int GetBitsPerPixel();

} // namespace Gfx
} // namespace tarn
