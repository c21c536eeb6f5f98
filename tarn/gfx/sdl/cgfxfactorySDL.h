// CGfxFactorySDL: the graphics factory over SDL 1.2. Buffers are surfaces in the display format (keyed,
// or 32-bit with alpha and the raw-copy flag); pictures are read with SDL_image once per file name (only
// regular files, their bytes mended and checked and the surface corrected by the picture readers'
// rules, loadedsurface.h), converted to the display format and shared through CTextureManager. Without a
// screen surface (no video device, or no mode set) nothing converts (sdlvideo.h): buffers and pictures are
// images with no surface, and no picture is registered. Constructed with no arguments; it owns its
// CSDLSurfaceCreator.
#pragma once

#include "tarn/gfx/cgfxfactory.h"

#include <memory>

namespace tarn
{

class CSDLSurfaceCreator;

class CGfxFactorySDL : public CGfxFactory
{
public:
    CGfxFactorySDL();
    ~CGfxFactorySDL() override;

    IPixel* NewBufferKeyed(int w, int h, const CColor<unsigned char>& colorKey) override;
    IPixel* NewBufferAlpha(int w, int h) override;
    IPixel* LoadImage(const std::string& file, const CColor<unsigned char>& colorKey) override;
    IPixel* CopyImage(IPixel* image) override;
    bool LockImage(IPixel*) override { return false; }
    void FreeImage(IPixel* image) override;
    void UnlockImage(IPixel*) override {}

private:
    std::unique_ptr<CSDLSurfaceCreator> myCreator;
};

} // namespace tarn
