#include "tarn/gfx/sdl/cgfxfactorySDL.h"

#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cpixelSDL.h"
#include "tarn/gfx/sdl/csdlsurfacecreator.h"
#include "tarn/gfx/sdl/ctexturemanager.h"
#include "tarn/gfx/sdl/gfx_macro.h"
#include "tarn/gfx/sdl/loadedsurface.h"
#include "tarn/gfx/sdl/sdlvideo.h"
#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/logger/clogger.h"

#include <cstring>
#include <new>

namespace tarn
{

namespace
{

const std::size_t kLargestPictureFile = 256u * 1024 * 1024;

std::string ReadFailure(ReadResult result)
{
    switch (result)
    {
    case ReadResult::Missing:
        return "the file is missing or cannot be opened";
    case ReadResult::NotRegular:
        return "not a regular file";
    case ReadResult::TooLarge:
        return "the file is larger than " + std::to_string(kLargestPictureFile) + " bytes";
    default:
        return "the file's read failed";
    }
}

// IMG_Load over a regular file's bytes, checked, mended and corrected (loadedsurface.h); null when the
// file is no regular file, fails a check or SDL_image fails, with the reason in `why`.
SDL_Surface* LoadCheckedPictureOrThrow(const std::string& file, std::string& why)
{
    std::string bytes;
    const ReadResult read = PosixReadRegularFile(file, bytes, kLargestPictureFile);
    if (read != ReadResult::Ok)
    {
        why = ReadFailure(read);
        return nullptr;
    }
    return LoadPictureSurface(bytes, file, why);
}

// The same, where memory for the file's bytes, their repair or their check runs out: the picture is
// refused with that reason.
SDL_Surface* LoadCheckedPicture(const std::string& file, std::string& why)
{
    try
    {
        return LoadCheckedPictureOrThrow(file, why);
    }
    catch (const std::bad_alloc&)
    {
        why = "out of memory for the file's bytes, their repair or their check";
        return nullptr;
    }
}

// A buffer of w x h as SDL_DisplayFormat makes of the creator's surface of that size, made straight in
// the display format, so that no second surface of its size lives beside it: a sprite's background
// then takes as much as its picture, not twice. Its format, flags, key, alpha and pixel are those of the
// creator's 1 x 1 surface converted. Null where the display has a palette or a surface is not made.
SDL_Surface* NewDisplayBuffer(CSDLSurfaceCreator& creator, int w, int h)
{
    SDL_Surface* one = creator.CreateSurface(1, 1);
    if (!one)
        return nullptr;
    SDL_Surface* model = ToDisplayFormat(one, false);
    SDL_FreeSurface(one);
    if (!model)
        return nullptr;
    const SDL_PixelFormat* format = model->format;
    SDL_Surface* buffer = nullptr;
    if (!format->palette && !(model->flags & SDL_HWSURFACE))
        buffer = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, format->BitsPerPixel, format->Rmask, format->Gmask,
                                      format->Bmask, format->Amask);
    if (buffer)
    {
        SDL_SetColorKey(buffer, model->flags & (SDL_SRCCOLORKEY | SDL_RLEACCELOK), format->colorkey);
        SDL_SetAlpha(buffer, model->flags & (SDL_SRCALPHA | SDL_RLEACCELOK), format->alpha);
        Uint32 pixel = 0;
        std::memcpy(&pixel, model->pixels, format->BytesPerPixel);
        if (pixel != 0)
            SDL_FillRect(buffer, nullptr, pixel);
    }
    SDL_FreeSurface(model);
    return buffer;
}

} // namespace

CGfxFactorySDL::CGfxFactorySDL() : myCreator(new CSDLSurfaceCreator) {}

CGfxFactorySDL::~CGfxFactorySDL() {}

IPixel* CGfxFactorySDL::NewBufferKeyed(int w, int h, const CColor<unsigned char>& colorKey)
{
    // A buffer of no pixels is not made: the image is empty, as when the conversion fails.
    SDL_Surface* converted = nullptr;
    if (w > 0 && h > 0)
        converted = NewDisplayBuffer(*myCreator, w, h);
    if (w > 0 && h > 0 && !converted)
    {
        SDL_Surface* surface = myCreator->CreateSurface(w, h);
        if (!surface)
            return GetNullPixel();
        converted = ToDisplayFormat(surface, false);
        SDL_FreeSurface(surface);
    }
    return new CPixelSDL(converted, colorKey, "");
}

IPixel* CGfxFactorySDL::NewBufferAlpha(int w, int h)
{
    // A buffer of no pixels is not made: the image is empty, as when the conversion fails.
    SDL_Surface* converted = nullptr;
    if (w > 0 && h > 0)
    {
        SDL_Surface* surface = myCreator->CreateSurface(w, h);
        if (!surface)
            return GetNullPixel();
        converted = ToDisplayFormat(surface, true);
        SDL_FreeSurface(surface);
    }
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
    std::string why;
    SDL_Surface* loaded = LoadCheckedPicture(file, why);
    if (!loaded)
    {
        if (Gfx::AreImageLoadErrorsLogged())
        {
            GetLogger()->Error() << "CGfxFactorySDL::LoadImage() - Couldn't load image file: " << file
                                 << std::endl;
            GetLogger()->Error() << "CGfxFactorySDL::LoadImage() - Why: " << why << std::endl;
        }
        return GetNullPixel();
    }
    SDL_ClearError();
    SDL_Surface* converted = ToDisplayFormat(loaded, loaded->format->alpha != 0);
    SDL_FreeSurface(loaded);
    if (!converted && Gfx::AreImageLoadErrorsLogged())
    {
        const std::string error = SDL_GetError();
        GetLogger()->Error()
            << "CGfxFactorySDL::LoadImage() - Couldn't convert image file to the display format: " << file
            << " (" << (error.empty() ? std::string(IsVideoUp() ? "no screen surface" : "no video") : error)
            << ")" << std::endl;
    }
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
