// Feeds arbitrary bytes to COgfFontLoader as an OGF file, beside a valid 40 x 24 glyph picture
// ("fuzz_ogf_glyphs.bmp", made at start-up) that the lines may name. Every font and picture made for an
// input is freed before the next one, so the texture manager starts each input empty.
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/cogffontloader.h"
#include "tarn/gfx/gfx.h"

#include "tests/fuzz/fuzzinput.h"
#include "tests/fuzz/fuzzlimit.h"
#include "tests/fuzz/fuzzvideo.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarn::fuzz::StartVideo();
    SDL_Surface* glyphs = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 24, 32, 0xff0000, 0xff00, 0xff, 0);
    if (!glyphs)
        std::abort();
    for (int y = 0; y < glyphs->h; ++y)
        for (int x = 0; x < glyphs->w; ++x)
            static_cast<Uint32*>(glyphs->pixels)[y * glyphs->pitch / 4 + x] =
                SDL_MapRGB(glyphs->format, Uint8(x * 6), Uint8(y * 10), Uint8((x + y) % 2 ? 255 : 0));
    // Written under a name of this process's, then renamed: the jobs of a run with -jobs read the
    // picture while another job makes it again.
    const tarn::fuzz::InputFile made("fuzz_ogf_glyphs", ".bmp");
    if (SDL_SaveBMP(glyphs, made.Name()) != 0 || std::rename(made.Name(), "fuzz_ogf_glyphs.bmp") != 0)
        std::abort();
    SDL_FreeSurface(glyphs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    static const tarn::fuzz::InputFile input("fuzz_ogf_input", ".ogf");
    if (!input.Write(data, size))
        return 0;

    tarn::CFont font;
    tarn::COgfFontLoader(&font, input.Name());
    // Draw every character once, so the rects the file made are used against the picture.
    tarn::IPixel* target = tarn::Gfx::NewBuffer(64, 64);
    for (int c = 0; c < 256; ++c)
        font.DrawChar(target, static_cast<unsigned char>(c), 0, 0);
    tarn::Gfx::FreeImage(target);
    return 0;
}
