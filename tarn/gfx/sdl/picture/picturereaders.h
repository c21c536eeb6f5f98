// SDL_image 1.2's picture readers as the checks before it see them: for each, the magic by which
// SDL_image picks it, the refusal of a declared size past the load bound (picturebound.h), and the
// refusal of content the reader cannot finish. Each reader's three live in its own file (bmp.cpp holds
// the icon and cursor readers too); PictureReaders() lists them in the order IMG_LoadTyped_RW tries them.
// A size refusal passes ("") a header too short to hold the size where the reader fails then, and
// refuses one where the reader goes on with what it did not read.
//
//     for (const PictureReader& reader : PictureReaders())
//         if (reader.takes(bytes)) return reader.contentRefusal ? reader.contentRefusal(bytes) : "";
#pragma once

#include <cstddef>
#include <string>

namespace tarn
{

struct PictureReader
{
    const char* name;
    bool (*takes)(const std::string& bytes);                 // null: no magic (TGA)
    std::string (*sizeRefusal)(const std::string& bytes);    // null: its content refusal bounds it
    std::string (*contentRefusal)(const std::string& bytes); // null: it finishes any content
};

struct PictureReaderList
{
    const PictureReader* const* first;
    std::size_t count;
    const PictureReader* const* begin() const { return first; }
    const PictureReader* const* end() const { return first + count; }
};

// The readers with a magic, in the order IMG_LoadTyped_RW asks them; no two magics match the same bytes.
PictureReaderList PictureReaders();

// The first reader whose magic takes the bytes, or null.
const PictureReader* PictureReaderOf(const std::string& bytes);

extern const PictureReader kCurReader;
extern const PictureReader kIcoReader;
extern const PictureReader kBmpReader;
extern const PictureReader kGifReader;
extern const PictureReader kJpegReader;
extern const PictureReader kLbmReader;
extern const PictureReader kPcxReader;
extern const PictureReader kPngReader;
extern const PictureReader kPnmReader;
extern const PictureReader kTgaReader; // picked by the type hint alone
extern const PictureReader kTifReader;
extern const PictureReader kXcfReader;
extern const PictureReader kXpmReader;
extern const PictureReader kXvReader;
extern const PictureReader kWebpReader;

} // namespace tarn
