// Feeds arbitrary bytes to CSpriteFactory::Load as a sprite file ("input.xml") in a scratch folder that
// also holds a picture ("pic.bmp"), a text sprite file ("text.xml") and a slider file ("slider.xml")
// whose parts are the input itself, which the input may name. The loaded sprite is drawn onto a 64 x 64
// screen on the dummy video driver and deleted, with every sprite it made, before the next input.
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"

#include "tests/fuzz/fuzzlimit.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

void Write(const char* name, const std::string& text)
{
    FILE* out = std::fopen(name, "wb");
    if (!out)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/tarn-fuzz-spritefile-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE))
        std::abort();
    tarn::Gfx::SetBitsPerPixel(32);
    tarn::Gfx::SetFactory(new tarn::CGfxFactorySDL);
    static tarn::CScreenPixelSDL screen;
    screen.SetSurface(SDL_GetVideoSurface());
    tarn::Gfx::SetScreen(&screen);
    tarn::Gfx::SetImageLoadErrorsLogged(false);

    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 8, 32, 0xff0000, 0xff00, 0xff, 0);
    if (!picture || SDL_SaveBMP(picture, "pic.bmp") != 0)
        std::abort();
    SDL_FreeSurface(picture);
    Write("text.xml",
          "<text type=\"sprite_text\" >\n<Text>Ab</Text>\n<BackdropFile>input.xml</BackdropFile>\n"
          "</text>\n");
    Write("slider.xml", "<slider type=\"sprite_slider\" >\n<TopSprite>input.xml</TopSprite>\n"
                        "<BottomSprite>input.xml</BottomSprite>\n</slider>\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    Write("input.xml", std::string(reinterpret_cast<const char*>(data), size));
    tarn::CSprite* sprite = tarn::CSpriteFactory::GetSingletonPtr()->Load("input.xml");
    tarn::CScreenLayer* layer = tarn::CScreenLayer::GetSingletonPtr();
    layer->RedrawAll();
    layer->Update();
    delete sprite;
    return 0;
}
