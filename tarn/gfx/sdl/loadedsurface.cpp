#include "tarn/gfx/sdl/loadedsurface.h"

#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tarn/gfx/sdl/picture/surfacecheck.h"

#include <SDL_image.h>

namespace tarn
{

namespace
{

SurfaceView ViewOf(const SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    SurfaceView view;
    view.w = surface->w;
    view.h = surface->h;
    view.bitsPerPixel = format->BitsPerPixel;
    view.bytesPerPixel = format->BytesPerPixel;
    view.pitch = surface->pitch;
    view.pixels = static_cast<std::uint8_t*>(surface->pixels);
    view.hasPalette = format->palette != nullptr;
    view.colourMask = format->Rmask | format->Gmask | format->Bmask;
    view.alphaMask = format->Amask;
    view.alphaShift = format->Ashift;
    view.alphaLoss = format->Aloss;
    view.colourKeyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    return view;
}

// The surface SDL_image made, as its reader's correction sees it, and the one the correction makes in
// its place; what it holds at its end is freed but for the surface taken.
class CLoadedSurface : public IPictureSurface
{
public:
    explicit CLoadedSurface(SDL_Surface* read) : myRead(read) {}
    ~CLoadedSurface() override
    {
        SDL_FreeSurface(myRead);
        SDL_FreeSurface(myMade);
    }
    CLoadedSurface(const CLoadedSurface&) = delete;
    CLoadedSurface& operator=(const CLoadedSurface&) = delete;

    SurfaceView Read() const override { return myRead ? ViewOf(myRead) : SurfaceView(); }

    void Narrow(int w) override
    {
        myRead->w = w;
        SDL_SetClipRect(myRead, nullptr);
    }

    void FreeRead() override
    {
        SDL_FreeSurface(myRead);
        myRead = nullptr;
    }

    std::string MakeRgba(int w, int h, SurfaceView& made) override
    {
        SDL_FreeSurface(myMade);
        myMade =
            SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
        if (!myMade)
        {
            const std::string error = SDL_GetError();
            return error.empty() ? "SDL made no surface and gave no reason" : error;
        }
        made = ViewOf(myMade);
        return "";
    }

    // The surface made where there is one, else the one read: the caller's.
    SDL_Surface* Take()
    {
        SDL_Surface*& kept = myMade ? myMade : myRead;
        SDL_Surface* taken = kept;
        kept = nullptr;
        return taken;
    }

private:
    SDL_Surface* myRead;
    SDL_Surface* myMade = nullptr;
};

// The surface SDL_image made of the bytes checked before any SDL call on it, then corrected where the
// reader shows other colours than the file's; null with the reason in `why` where either fails.
SDL_Surface* CheckedSurface(const std::string& bytes, const std::string& type, SDL_Surface* loaded,
                            std::string& why)
{
    CLoadedSurface surface(loaded);
    why = LoadedSurfaceRefusal(loaded);
    if (!why.empty())
        return nullptr;
    why = CorrectPictureSurface(bytes, type, surface);
    if (!why.empty())
    {
        why = "SDL: " + why;
        return nullptr;
    }
    return surface.Take();
}

} // namespace

SDL_Surface* LoadPictureSurface(std::string& bytes, const std::string& file, std::string& why)
{
    const std::string::size_type dot = file.rfind('.');
    const std::string type = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    DefineUnsetPictureValues(bytes, type);
    why = PictureRefusal(bytes, type);
    if (!why.empty())
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream)
    {
        why = std::string("SDL_image: ") + SDL_GetError();
        return nullptr;
    }
    // Some readers fail without a reason of their own.
    SDL_ClearError();
    SDL_Surface* loaded =
        IMG_LoadTyped_RW(stream, 1, dot == std::string::npos ? nullptr : const_cast<char*>(type.c_str()));
    if (!loaded)
    {
        const std::string error = IMG_GetError();
        why = "SDL_image: " + (error.empty() ? std::string("failed without a reason") : error);
        return nullptr;
    }
    return CheckedSurface(bytes, type, loaded, why);
}

std::string LoadedSurfaceRefusal(const SDL_Surface* surface)
{
    return SurfaceLayoutRefusal(ViewOf(surface));
}

} // namespace tarn
