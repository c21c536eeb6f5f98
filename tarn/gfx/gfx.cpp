/*
 * Forwards surface creation, loading, locking and freeing to one installed factory, and keeps the
 * screen and video settings that the program shares. SetFactory has to come before real surfaces
 * can be made; until then the creating calls answer the null pixel and locking answers false. All
 * state is file-level and changed without synchronisation.
 */
#include "tarn/gfx/gfx.h"

#include "tarn/debug/cassert.h"
#include "tarn/gfx/cgfxfactory.h"
#include "tarn/gfx/cnullpixel.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace Gfx
{
namespace
{

// Constant-initialised, so that a static initialiser elsewhere may already use the facade.
CGfxFactory* s_factory = nullptr;
IPixel* s_screen = nullptr;
// Tells a screen never set, for which GetScreen answers the null pixel, from one set to null,
// which is returned as null.
bool s_screenSet = false;
std::uint32_t s_videoFlags = 0;
int s_bitsPerPixel = 32;
bool s_imageLoadErrorsLogged = true;

void WarnNoFactory(const char* what)
{
    GetLogger()->Warning() << what << " - no GFXFactory given, cannot create graphics surface." << std::endl;
}

} // namespace

void SetImageLoadErrorsLogged(bool logged)
{
    s_imageLoadErrorsLogged = logged;
}

bool AreImageLoadErrorsLogged()
{
    return s_imageLoadErrorsLogged;
}

bool IsSurfaceSizePossible(int w, int h, int bytesPerPixel)
{
    if (w > kLargestSurfaceSide || h > kLargestSurfaceSide)
        return false;
    // Widened to 64 bits before multiplying, since the byte count can exceed an int. A side of 0
    // or less passes, provided the other is within the limit.
    return w <= 0 || h <= 0 || static_cast<long long>(w) * h * bytesPerPixel <= kLargestSurfaceBytes;
}

IPixel* NewBuffer(int w, int h, const CColor<unsigned char>& colorKey)
{
    if (!s_factory)
        return GetNullPixel();
    return s_factory->NewBufferKeyed(w, h, colorKey);
}

IPixel* NewBuffer(int w, int h)
{
    if (!s_factory)
    {
        WarnNoFactory("Gfx::NewBuffer()");
        return GetNullPixel();
    }
    return s_factory->NewBufferAlpha(w, h);
}

IPixel* NewBuffer(IPixel* image)
{
    if (!s_factory)
    {
        WarnNoFactory("Gfx::NewBuffer()");
        return GetNullPixel();
    }
    return s_factory->CopyImage(image);
}

IPixel* LoadImage(const std::string& file, const CColor<unsigned char>& colorKey)
{
    if (!s_factory)
    {
        WarnNoFactory("Gfx::LoadImage()");
        return GetNullPixel();
    }
    return s_factory->LoadImage(file, colorKey);
}

void FreeImage(IPixel* image)
{
    // Without a factory the image is not released, only a warning logged, so images have to be
    // freed before ReleaseFactory.
    if (!s_factory)
    {
        GetLogger()->Warning() << "Gfx::FreeImage() - no GFXFactory given, cannot free graphics surface."
                               << std::endl;
        return;
    }
    s_factory->FreeImage(image);
}

bool LockImage(IPixel* image)
{
    return s_factory ? s_factory->LockImage(image) : false;
}

void UnlockImage(IPixel* image)
{
    if (s_factory)
        s_factory->UnlockImage(image);
}

void SetFactory(CGfxFactory* factory)
{
    // One factory cannot directly replace another: set null or call ReleaseFactory first. Setting
    // null only forgets the pointer and deletes nothing.
    tarn_assert(s_factory == NULL || s_factory == factory || factory == NULL);
    s_factory = factory;
}

void ReleaseFactory()
{
    // The pointer is cleared after the delete, so the facade still reaches the factory while its
    // destructor runs. A second call deletes null, which does nothing.
    delete s_factory;
    s_factory = nullptr;
}

CGfxFactory* GetFactory()
{
    return s_factory;
}

IPixel* GetScreen()
{
    return s_screenSet ? s_screen : GetNullPixel();
}

void SetScreen(IPixel* image)
{
    // Only the pointer is kept; nothing here frees the screen, not even a later SetScreen.
    s_screen = image;
    s_screenSet = true;
}

CRect& GetScreenRect()
{
    // Made on first use, so static initialisers elsewhere may call this; callers get a reference
    // and change the one shared rect.
    static CRect screenRect;
    return screenRect;
}

void SetVideoFlags(std::uint32_t flags)
{
    s_videoFlags = flags;
}

std::uint32_t GetVideoFlags()
{
    return s_videoFlags;
}

void SetBitsPerPixel(int bpp)
{
    s_bitsPerPixel = bpp;
}

int GetBitsPerPixel()
{
    return s_bitsPerPixel;
}

} // namespace Gfx
} // namespace tarn
