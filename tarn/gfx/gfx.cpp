#include "tarn/gfx/gfx.h"

#include "tarn/debug/cassert.h"
#include "tarn/gfx/cgfxfactory.h"
#include "tarn/gfx/cnullpixel.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

int LogImageLoadErrors = 1;

namespace Gfx
{
namespace
{

// Constant-initialised, so that a static initialiser elsewhere may already use the facade.
CGfxFactory* myFactory = nullptr;
IPixel* myScreen = nullptr;
bool myScreenSet = false;
std::uint32_t myVideoFlags = 0;
int myBitsPerPixel = 32;

void WarnNoFactory(const char* what)
{
    GetLogger()->Warning() << what << " - no GFXFactory given, cannot create graphics surface." << std::endl;
}

} // namespace

IPixel* NewBuffer(int w, int h, const CColor<unsigned char>& colorKey)
{
    if (!myFactory)
        return GetNullPixel();
    return myFactory->NewBufferKeyed(w, h, colorKey);
}

IPixel* NewBuffer(int w, int h)
{
    if (!myFactory)
    {
        WarnNoFactory("Gfx::NewBuffer()");
        return GetNullPixel();
    }
    return myFactory->NewBufferAlpha(w, h);
}

IPixel* NewBuffer(IPixel* image)
{
    if (!myFactory)
    {
        WarnNoFactory("Gfx::NewBuffer()");
        return GetNullPixel();
    }
    return myFactory->CopyImage(image);
}

IPixel* LoadImage(const std::string& file, const CColor<unsigned char>& colorKey)
{
    if (!myFactory)
    {
        WarnNoFactory("Gfx::LoadImage()");
        return GetNullPixel();
    }
    return myFactory->LoadImage(file, colorKey);
}

void FreeImage(IPixel* image)
{
    if (!myFactory)
    {
        GetLogger()->Warning() << "Gfx::FreeImage() - no GFXFactory given, cannot free graphics surface."
                               << std::endl;
        return;
    }
    myFactory->FreeImage(image);
}

bool LockImage(IPixel* image)
{
    return myFactory ? myFactory->LockImage(image) : false;
}

void UnlockImage(IPixel* image)
{
    if (myFactory)
        myFactory->UnlockImage(image);
}

void SetFactory(CGfxFactory* factory)
{
    tarn_assert(myFactory == NULL || myFactory == factory || factory == NULL);
    myFactory = factory;
}

void ReleaseFactory()
{
    delete myFactory;
    myFactory = nullptr;
}

CGfxFactory* GetFactory()
{
    return myFactory;
}

IPixel* GetScreen()
{
    return myScreenSet ? myScreen : GetNullPixel();
}

void SetScreen(IPixel* image)
{
    myScreen = image;
    myScreenSet = true;
}

CRect& GetScreenRect()
{
    static CRect screenRect;
    return screenRect;
}

void SetVideoFlags(std::uint32_t flags)
{
    myVideoFlags = flags;
}

std::uint32_t GetVideoFlags()
{
    return myVideoFlags;
}

void SetBitsPerPixel(int bpp)
{
    myBitsPerPixel = bpp;
}

int GetBitsPerPixel()
{
    return myBitsPerPixel;
}

} // namespace Gfx
} // namespace tarn
