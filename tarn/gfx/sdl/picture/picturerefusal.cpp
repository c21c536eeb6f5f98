#include "tarn/gfx/sdl/picture/picturerefusal.h"

#include "tarn/gfx/sdl/picture/picturereaders.h"
#include "tarn/utils/string/stringutils.h"

namespace tarn
{

std::string PictureContentRefusal(const std::string& bytes)
{
    const PictureReader* reader = PictureReaderOf(bytes);
    return reader && reader->contentRefusal ? reader->contentRefusal(bytes) : "";
}

std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type)
{
    // TGA has no magic: with its hint SDL_image tries its reader first, and no other after it.
    const PictureReader* reader = Uppercase(type) == "TGA" ? &kTgaReader : PictureReaderOf(bytes);
    return reader && reader->sizeRefusal ? reader->sizeRefusal(bytes) : "";
}

std::string PictureRefusal(const std::string& bytes, const std::string& type)
{
    const std::string why = PictureContentRefusal(bytes);
    return why.empty() ? DeclaredSizeRefusal(bytes, type) : why;
}

} // namespace tarn
