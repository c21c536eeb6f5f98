// The Gfx facade: the one place images come from and go to. It holds the installed graphics factory
// (owned once installed), the screen image (not owned) and the screen rectangle, and forwards every
// request to the factory; without a factory it answers the null image and logs a warning.
//
//     Gfx::SetFactory(new CGfxFactorySDL);            // the gfx task, at its start
//     IPixel* buffer = Gfx::NewBuffer(64, 64);        // transparent, per-pixel alpha
//     IPixel* picture = Gfx::LoadImage("data/gfx/a.png", DefaultColorKey);
//     Gfx::FreeImage(picture);                        // never deletes the null image
//     Gfx::SetFactory(nullptr); delete factory; Gfx::ReleaseFactory();   // at its stop
//
// The window task reports the video flags and depth new surfaces are made with (SetVideoFlags,
// SetBitsPerPixel). LogImageLoadErrors (1 at start) switches the SDL factory's load-failure line.
#pragma once

#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/math/crect.h"

#include <cstdint>
#include <string>

namespace tarn
{

class CGfxFactory;
class IPixel;

// While not 0, a picture that cannot be loaded logs an error line.
extern int LogImageLoadErrors;

namespace Gfx
{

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

// Installs a factory over none (the previous one is not deleted); null uninstalls it.
void SetFactory(CGfxFactory* factory);
// Deletes the installed factory, if any, and clears it.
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
