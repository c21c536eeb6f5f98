#include "tarn/gfx/sdl/picture/picturereaders.h"

#include <iterator>

namespace tarn
{

namespace
{

// IMG_LoadTyped_RW's order (TGA, which has no magic, aside).
const PictureReader* const kReaders[] = {
    &kCurReader, &kIcoReader, &kBmpReader, &kGifReader, &kJpegReader, &kLbmReader, &kPcxReader,
    &kPngReader, &kPnmReader, &kTifReader, &kXcfReader, &kXpmReader,  &kXvReader,  &kWebpReader,
};

} // namespace

PictureReaderList PictureReaders()
{
    return {kReaders, std::size(kReaders)};
}

const PictureReader* PictureReaderOf(const std::string& bytes)
{
    for (const PictureReader* reader : PictureReaders())
        if (reader->takes(bytes))
            return reader;
    return nullptr;
}

} // namespace tarn
