// CGfxFactory: the abstract maker of images behind the Gfx facade (gfx.h). One implementation exists,
// CGfxFactorySDL (sdl/cgfxfactorySDL.h). Every image a factory returns belongs to the caller, who gives
// it back through FreeImage; an operation that cannot make an image answers the null image.
#pragma once

#include "tarn/utils/color/ccolor.h"

#include <string>

namespace tarn
{

class IPixel;

class CGfxFactory
{
public:
    virtual ~CGfxFactory() {}

    // A buffer whose surface has the colour key set.
    virtual IPixel* NewBufferKeyed(int w, int h, const CColor<unsigned char>& colorKey) = 0;
    // A fully transparent buffer with per-pixel alpha that takes what is blitted onto it verbatim.
    virtual IPixel* NewBufferAlpha(int w, int h) = 0;
    // A picture file, shared by name with every other image of the same file.
    virtual IPixel* LoadImage(const std::string& file, const CColor<unsigned char>& colorKey) = 0;
    // Another image of a shared picture, or a separate copy of anything else.
    virtual IPixel* CopyImage(IPixel* image) = 0;
    // Reserved: holding an image's pixels in place; the SDL factory answers false.
    virtual bool LockImage(IPixel* image) = 0;
    virtual void FreeImage(IPixel* image) = 0;
    // Reserved: the counterpart of LockImage; the SDL factory does nothing.
    virtual void UnlockImage(IPixel* image) = 0;
};

} // namespace tarn
