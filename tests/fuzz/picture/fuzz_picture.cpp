// Feeds arbitrary bytes to Gfx::LoadImage as a picture file named ".png", through the SDL graphics factory
// on the dummy video driver at 32 bits: SDL_image picks its reader by content, so every reader but the
// TGA one (picked by a ".tga" name, which the engine's data never use) is reached. Each picture is drawn
// once and freed, so the texture manager starts each input empty. SDL_image's XCF reader leaks on many
// paths, among them from its inner functions, which have no frame pointers, so that the leak's stack
// shows only the library's name: the load of an XCF is not watched for leaks.
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/math/crect.h"

#include "tests/fuzz/fuzzinput.h"
#include "tests/fuzz/fuzzlimit.h"
#include "tests/fuzz/fuzzvideo.h"
#include "tests/support/leaksignored.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A picture's header may ask for any size: an allocation past 256 MiB fails, as it may on a real
// machine, and the readers must take the null they get.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=256";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarn::fuzz::StartVideo();
    // Most inputs do not load: their log lines would only fill the log.
    tarn::Gfx::SetImageLoadErrorsLogged(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    static const tarn::fuzz::InputFile input("fuzz_picture_input", ".png");
    if (!input.Write(data, size))
        return 0;
    tarn::IPixel* picture = nullptr;
    {
        const tarn::test::LeaksIgnored xcf(size >= 8 && std::memcmp(data, "gimp xcf", 8) == 0);
        picture = tarn::Gfx::LoadImage(input.Name(), tarn::kDefaultColorKey);
    }
    tarn::IPixel* target = tarn::Gfx::NewBuffer(64, 64);
    picture->BlitRect(target, tarn::CRect(0, 0, 64, 64), tarn::CRect(0, 0, 64, 64));
    tarn::Gfx::FreeImage(target);
    tarn::Gfx::FreeImage(picture);
    return 0;
}
