// The data scripts under tools/: each, run into a scratch folder, writes exactly the committed bytes, and
// SDL_image reads every picture it makes at the size and colour it was drawn with.
#include "tests/support/files.h"
#include "tests/support/scratch.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using tarn::test::ReadFile;
using tarn::test::ScratchDir;

namespace
{

const std::string kRoot = TARN_SOURCE_DIR;

struct Picture
{
    const char* file;
    int w;
    int h;
    Uint8 r, g, b, a; // the colour of the pixel at the middle
};

struct Script
{
    const char* script;
    std::vector<const char*> files; // every file it writes, below the folder
    std::vector<Picture> pictures;
};

const std::vector<Script> kScripts = {
    {"tools/make-gui-data",
     {"data/gui/titlebar.gif", "data/gui/maximize.gif", "data/gui/close.gif", "data/gui/background.png",
      "data/gui/text_cursor.gif", "data/gui/text_input.xml"},
     {{"data/gui/titlebar.gif", 64, 20, 72, 96, 144, 255},
      {"data/gui/maximize.gif", 20, 20, 80, 144, 80, 255},
      {"data/gui/close.gif", 20, 20, 160, 72, 64, 255},
      {"data/gui/background.png", 400, 200, 24, 28, 36, 255},
      {"data/gui/text_cursor.gif", 2, 16, 224, 224, 224, 255}}},
    {"tools/make-dev-data",
     {"data/dev/rotation_tester.png", "data/dev/rotation_tester.xml"},
     {{"data/dev/rotation_tester.png", 20, 100, 200, 204, 220, 255}}},
};

} // namespace

TEST(DataScripts, WriteTheCommittedBytes)
{
    for (const Script& s : kScripts)
    {
        ScratchDir dir;
        ASSERT_EQ(0, std::system(("/usr/bin/python3 " + kRoot + "/" + s.script + " " + dir.Path()).c_str()))
            << s.script;
        for (const char* file : s.files)
        {
            const std::string committed = ReadFile(kRoot + "/" + file);
            const std::string made = ReadFile(dir.File(file));
            EXPECT_FALSE(made.empty()) << s.script << ": expected " << file << ", got none";
            EXPECT_TRUE(made == committed)
                << s.script << ": " << file << " differs from the committed one (" << made.size()
                << " bytes made, " << committed.size() << " committed)";
        }
    }
}

TEST(DataScripts, PicturesReadBackAtTheirSizeAndColour)
{
    for (const Script& s : kScripts)
        for (const Picture& p : s.pictures)
        {
            SDL_Surface* image = IMG_Load((kRoot + "/" + p.file).c_str());
            ASSERT_NE(nullptr, image) << p.file << ": " << IMG_GetError();
            EXPECT_EQ(p.w, image->w) << p.file;
            EXPECT_EQ(p.h, image->h) << p.file;
            SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 32, 0x00FF0000,
                                                     0x0000FF00, 0x000000FF, 0xFF000000);
            SDL_SetAlpha(image, 0, 255);
            SDL_BlitSurface(image, nullptr, rgba, nullptr);
            Uint8 r, g, b, a;
            const Uint32 pixel =
                static_cast<Uint32*>(rgba->pixels)[(image->h / 2) * rgba->pitch / 4 + image->w / 2];
            SDL_GetRGBA(pixel, rgba->format, &r, &g, &b, &a);
            EXPECT_EQ((std::vector<int>{p.r, p.g, p.b, p.a}), (std::vector<int>{r, g, b, a}))
                << p.file << ": the middle pixel";
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(image);
        }
}
