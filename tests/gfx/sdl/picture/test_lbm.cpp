#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

using namespace tarn;
using namespace tarn::test;

TEST_F(GfxTest, AnLbmIsRefusedOnlyWhereItsReaderCrashesOrWalksItsChunksForEver)
{
    const auto bmhd = [](int planes)
    {
        return Be(16, 2) + Be(2, 2) + Be(0, 4) + char(planes) + std::string(3, '\0') + Be(0, 2) +
               std::string("\x01\x01", 2) + Be(16, 2) + Be(2, 2);
    };
    const auto form = [](const char* kind, const std::string& chunks)
    { return "FORM" + Be(4 + chunks.size(), 4) + kind + chunks; };
    const std::string cmap = odd::IffChunk("CMAP", std::string(36, '\x40'));
    const std::string body24 = odd::IffChunk("BODY", std::string(96, '\x55'));
    const LayoutCase cases[] = {
        {"an ILBM of 8 planes with a colour map", odd::Ilbm(2, 8, 12), ""},
        {"an ILBM of 24 planes without a colour map", odd::Ilbm(2, 24, 0), ""},
        // The reader makes an 8-bit PBM whatever its planes say.
        {"a PBM of 24 planes with a colour map",
         form("PBM ",
              odd::IffChunk("BMHD", bmhd(24)) + cmap + odd::IffChunk("BODY", std::string(32, '\x01'))),
         ""},
        // HAM: no palette is written, but a pixel's colour may come from past the map.
        {"a HAM ILBM of 24 planes with a colour map",
         form("ILBM", odd::IffChunk("BMHD", bmhd(24)) + odd::IffChunk("CAMG", Be(0x800, 4)) + cmap + body24),
         "takes colour 4194303 from its map of 256"},
        {"an ILBM of 24 planes with a colour map", odd::Ilbm(2, 24, 12), "24 planes with a colour map"},
        {"a HAM ILBM of 8 planes with a colour map",
         form("ILBM", odd::IffChunk("BMHD", bmhd(8)) + odd::IffChunk("CAMG", Be(0x800, 4)) + cmap +
                          odd::IffChunk("BODY", std::string(32, '\x55'))),
         ""},
        {"a HAM ILBM of 24 planes",
         form("ILBM", odd::IffChunk("BMHD", bmhd(24)) + odd::IffChunk("CAMG", Be(0x800, 4)) + body24),
         "takes colour 4194303 from its map of 256"},
        // The chunk's size, taken as an int, goes 8 bytes back to the chunk itself.
        {"a chunk whose size leads back to it",
         form("ILBM", odd::IffChunk("BMHD", bmhd(8)) + "ANNO" + Be(0xfffffff8u, 4) + body24),
         "lead back to the chunk at byte 40"},
    };
    ExpectEachRefusedWithItsReasonOrLoadedAsSdlImageLoadsIt(cases, "lbm");
}
