// Writing SDL surfaces of 8 or more bits per pixel as Truevision TGA files, uncompressed or run-length
// coded. The pixel rows go top to bottom (descriptor 0x20); 8-bit surfaces are written colour-mapped
// with their palette (32-bit entries with alpha 0 at the colour-key index when keyed); deeper ones as
// blue, green, red and, when the format has an alpha mask, alpha. A surface of width or height 0 (or
// none) is refused before anything is written. Failures return -1 with the reason set through
// SDL_SetError; the surface's alpha and colour-key settings are always left as they were.
//
//     SaveTGAFile(surface, "shot.tga", 1);     // run-length coded
//     SaveTGAUncompressed(surface, "a.tga");   // what IPixel::Save writes
#pragma once

#include <SDL.h>

#include <functional>

namespace tarn
{

int SaveTGAStream(SDL_Surface* surface, SDL_RWops* out, int rle);
int SaveTGAFile(SDL_Surface* surface, const char* file, int rle);
int SaveTGAUncompressed(SDL_Surface* surface, const char* file);

// Codes one row into packets at out; answers the number of bytes written. out must hold
// TGARunLengthBufferSize(width, bytesPerPixel) bytes.
int EncodeTGARunLength(const Uint8* row, Uint8* out, int width, int bytesPerPixel);
// The worst case: every pixel raw, one header per started packet of 128, and the closing run packet.
int TGARunLengthBufferSize(int width, int bytesPerPixel);

// Opens the file for writing, hands write a stream over it and closes it; -1 when the file cannot be
// opened, write fails, or the data cannot be flushed and closed (a full disk), else 0.
int WriteThroughFile(const char* file, const std::function<int(SDL_RWops*)>& write);

} // namespace tarn
