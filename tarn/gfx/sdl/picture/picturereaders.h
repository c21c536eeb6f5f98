// SDL_image 1.2's picture readers as the engine meets them, each one record of all its rules, in a file of
// its own (bmp.cpp holds the icon and cursor readers too): the magic by which SDL_image picks it, the
// refusal of a declared size past the load bound (picturebound.h), the refusal of content the reader
// cannot finish, the mend of the bytes where the reader would leave a value unset in them (what it shows
// where its memory holds 0, given before it reads them), and the correction of the surface it made where
// it shows other colours than the file's (ipicturesurface.h). The functions below are the one dispatch
// to them, in the order IMG_LoadTyped_RW tries them.
//
// SDL_image picks its reader by the file's content (with the type hint "TGA", in any case, the TGA
// reader, which has no magic, whatever the content), so any picture name can reach any reader. Each
// function below asks the reader SDL_image would pick, and only that one. A size refusal passes ("") a header
// too short to hold the size where the reader fails then, and refuses one where the reader goes on with what
// it did not read. Each refusal is a reason for the log; "" passes. Bytes no reader takes pass and stay as
// they are.
//
//     DefineUnsetPictureValues(bytes, extension); // changes nothing where nothing is unset
//     if (PictureRefusal(bytes, extension).empty())
//         surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, extension);
//     why = CorrectPictureSurface(bytes, extension, view); // of the surface made
#pragma once

#include "tarn/gfx/sdl/picture/ipicturesurface.h"

#include <string>

namespace tarn
{

struct PictureReader
{
    const char* name;
    bool (*takes)(const std::string& bytes);                 // null: no magic (TGA)
    std::string (*sizeRefusal)(const std::string& bytes);    // null: its content refusal bounds it
    std::string (*contentRefusal)(const std::string& bytes); // null: it finishes any content
    void (*mend)(std::string& bytes);                        // null: it leaves nothing unset
    // "" or why the correction failed; null: its surface shows the file's colours.
    std::string (*correction)(const std::string& bytes, IPictureSurface& surface);
};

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

// bytes: the whole file; type: the type hint SDL_image is given (the file name's extension, "" for
// none). The content refusal, then the declared size refusal.
std::string PictureRefusal(const std::string& bytes, const std::string& type);

// Why the content cannot be finished by the reader SDL_image picks, or "".
std::string PictureContentRefusal(const std::string& bytes, const std::string& type = "");

// Why the declared size is past the bound (or the header is cut where the reader goes on), or "".
std::string DeclaredSizeRefusal(const std::string& bytes, const std::string& type);

// The bytes mended by the reader SDL_image picks, in place.
void DefineUnsetPictureValues(std::string& bytes, const std::string& type);

// The surface made of the (mended) bytes corrected by the reader SDL_image picks: "" or why it failed.
std::string CorrectPictureSurface(const std::string& bytes, const std::string& type,
                                  IPictureSurface& surface);

} // namespace tarn
