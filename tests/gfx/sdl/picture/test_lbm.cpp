#include "tests/gfx/gfxsupport.h"
#include "tests/gfx/sdl/picture/picturecases.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/oddpictures.h"
#include "tests/support/scratch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// SDL_image makes an LBM's surface as wide as its lines, a multiple of 16 pixels, and shows their
// padding as columns: the engine shows the width the header declares, an ILBM's planes and a PBM's
// bytes alike.
TEST_F(GfxTest, AnLbmIsShownAtTheWidthItDeclares)
{
    const Color first(0x10, 0x20, 0x30, 255), second(0xc0, 0xb0, 0xa0, 255);
    const auto lbm = [](const char* kind, int planes, const std::string& body)
    {
        const std::string bmhd = BigEndian(10, 2) + BigEndian(1, 2) + BigEndian(0, 4) + char(planes) +
                                 std::string(5, '\0') + std::string("\x01\x01", 2) + BigEndian(10, 2) +
                                 BigEndian(1, 2);
        const std::string chunks = odd::IffChunk("BMHD", bmhd) +
                                   odd::IffChunk("CMAP", std::string("\x10\x20\x30\xc0\xb0\xa0", 6)) +
                                   odd::IffChunk("BODY", body);
        return "FORM" + BigEndian(std::uint32_t(4 + chunks.size()), 4) + kind + chunks;
    };
    // Ten pixels of colours 1, 0, 1, ..., then six of padding in colour 1.
    const std::vector<Color> row = {second, first,  second, first,  second,
                                    first,  second, first,  second, first};
    std::string indices;
    for (int x = 0; x < 16; ++x)
        indices += char(x < 10 ? 1 - x % 2 : 1);
    ExpectLoadsWithPixels("an ILBM of one plane", "ten.lbm", lbm("ILBM", 1, "\xaa\xbf"), 10, row);
    ExpectLoadsWithPixels("a PBM of 8 bits", "ten.lbm", lbm("PBM ", 8, indices), 10, row);
}
