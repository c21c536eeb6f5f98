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

// The reader SDL_image picks: with the type hint "TGA" (in any case) the TGA reader, which has no magic,
// whatever the bytes; else the first whose magic takes them; null for none.
const PictureReader* ReaderOf(const std::string& bytes, const std::string& type)
{
    if (Uppercase(type) == "TGA")
        return &kTgaReader;
    for (const PictureReader* reader : kReaders)
        if (reader->takes(bytes))
            return reader;
    return nullptr;
}

} // namespace

std::string PictureContentRefusal(const std::string& bytes, const std::string& type)
{
    const PictureReader* reader = ReaderOf(bytes, type);
    return reader && reader->contentRefusal ? reader->contentRefusal(bytes) : "";
}

std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type)
{
    const PictureReader* reader = ReaderOf(bytes, type);
    return reader && reader->sizeRefusal ? reader->sizeRefusal(bytes) : "";
}

std::string PictureRefusal(const std::string& bytes, const std::string& type)
{
    const std::string why = PictureContentRefusal(bytes, type);
    return why.empty() ? DeclaredSizeRefusal(bytes, type) : why;
}

void DefineUnsetPictureValues(std::string& bytes, const std::string& type)
{
    const PictureReader* reader = ReaderOf(bytes, type);
    if (reader && reader->mend)
        reader->mend(bytes);
}

std::string CorrectPictureSurface(const std::string& bytes, const std::string& type, IPictureSurface& surface)
{
    const PictureReader* reader = ReaderOf(bytes, type);
    return reader && reader->correction ? reader->correction(bytes, surface) : "";
}

} // namespace tarn
