#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/utils/string/stringutils.h"

namespace tarn
{

namespace
{

// IMG_LoadTyped_RW's order (TGA, which has no magic, aside); no two magics match the same bytes.
const PictureReader* const kReaders[] = {
    &kCurReader, &kIcoReader, &kBmpReader, &kGifReader, &kJpegReader, &kLbmReader, &kPcxReader,
    &kPngReader, &kPnmReader, &kTifReader, &kXcfReader, &kXpmReader,  &kXvReader,  &kWebpReader,
};

// The first reader whose magic takes the bytes, or null.
const PictureReader* ReaderOf(const std::string& bytes)
{
    for (const PictureReader* reader : kReaders)
        if (reader->takes(bytes))
            return reader;
    return nullptr;
}

} // namespace

std::string PictureContentRefusal(const std::string& bytes)
{
    const PictureReader* reader = ReaderOf(bytes);
    return reader && reader->contentRefusal ? reader->contentRefusal(bytes) : "";
}

std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type)
{
    // TGA has no magic: with its hint SDL_image tries its reader first, and no other after it.
    const PictureReader* reader = Uppercase(type) == "TGA" ? &kTgaReader : ReaderOf(bytes);
    return reader && reader->sizeRefusal ? reader->sizeRefusal(bytes) : "";
}

std::string PictureRefusal(const std::string& bytes, const std::string& type)
{
    const std::string why = PictureContentRefusal(bytes);
    return why.empty() ? DeclaredSizeRefusal(bytes, type) : why;
}

void DefineUnsetPictureValues(std::string& bytes)
{
    const PictureReader* reader = ReaderOf(bytes);
    if (reader && reader->mend)
        reader->mend(bytes);
}

std::string CorrectPictureSurface(const std::string& bytes, IPictureSurface& surface)
{
    const PictureReader* reader = ReaderOf(bytes);
    return reader && reader->correction ? reader->correction(bytes, surface) : "";
}

} // namespace tarn
