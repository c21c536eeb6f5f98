#include "tarn/gfx/sdl/cgfxfactorySDL.h"

#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/csdlsurfacecreator.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tarn/utils/logger/clogger.h"

#include <SDL_image.h>

namespace tarn
{

CGfxFactorySDL::CGfxFactorySDL() : myCreator(new CSDLSurfaceCreator) {}

CGfxFactorySDL::~CGfxFactorySDL() {}

IPixel* CGfxFactorySDL::NewBufferKeyed(int w, int h, const CColor<unsigned char>& colorKey)
{
    SDL_Surface* surface = myCreator->CreateSurface(w, h);
    if (!surface)
        return GetNullPixel();
    SDL_Surface* converted = SDL_DisplayFormat(surface);
    SDL_FreeSurface(surface);
    return new CPixelSDL(converted, colorKey, "");
}

IPixel* CGfxFactorySDL::NewBufferAlpha(int w, int h)
{
    SDL_Surface* surface = myCreator->CreateSurface(w, h);
    if (!surface)
        return GetNullPixel();
    SDL_Surface* converted = SDL_DisplayFormatAlpha(surface);
    SDL_FreeSurface(surface);
    if (converted && converted->format->BytesPerPixel == 4)
        SDL_FillRect(converted, nullptr, 0);
    CPixelSDL* image = new CPixelSDL(converted);
    image->SetParam(0, true);
    return image;
}

IPixel* CGfxFactorySDL::LoadImage(const std::string& file, const CColor<unsigned char>& colorKey)
{
    CTextureManager* textures = CTextureManager::GetSingletonPtr();
    if (textures->Exists(file))
    {
        SDL_Surface* shared = textures->GetPointer(file);
        if (!shared)
            return GetNullPixel();
        return new CPixelSDL(shared, colorKey, file);
    }
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded)
    {
        if (Gfx::AreImageLoadErrorsLogged())
            GetLogger()->Error() << "CGfxFactorySDL::LoadImage() - Couldn't load image file: " << file
                                 << std::endl;
        return GetNullPixel();
    }
    SDL_Surface* converted =
        loaded->format->alpha != 0 ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    // A picture that could not be converted stays unregistered, so that a later load tries again.
    if (converted)
        textures->AddNew(file, converted, false);
    return new CPixelSDL(converted, colorKey, file);
}

IPixel* CGfxFactorySDL::CopyImage(IPixel* image)
{
    if (!image || image->IsNull())
        return GetNullPixel();
    CPixelSDL* source = CastToPixelSDL(image);
    if (!source || !source->GetRawSurface())
        return GetNullPixel();
    if (!CTextureManager::GetSingletonPtr()->AddReference(source->GetRawSurface()))
        return source->Clone();
    CPixelSDL* copy = new CPixelSDL(source->GetRawSurface());
    copy->SetImageRect(source->GetImageRect());
    if (source->IsRawCopy())
        copy->SetParam(0, true);
    return copy;
}

void CGfxFactorySDL::FreeImage(IPixel* image)
{
    if (image && !image->IsNull())
        delete image;
}

} // namespace tarn
