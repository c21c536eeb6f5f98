// The data scripts under tools/: each, run into a scratch folder, writes exactly the committed bytes, and
// SDL_image reads every picture it makes at the size and colour it was drawn with; the game data script
// leaves the files it does not make where it writes.
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/tools/toolrun.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using tarn::test::Outcome;
using tarn::test::ReadFile;
using tarn::test::RunCommand;
using tarn::test::ScratchDir;
using tarn::test::WriteFile;
using tarn::test::WriteTree;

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

// A user's files in data/gfx and data/sfx stay through tools/make-game-data, which overwrites its own; its
// check names them as not made by it and fails, with its advice (the script overwrites a changed file; keep
// your own version elsewhere), only on a file of its own that is missing or differs.
TEST(DataScripts, GameDataKeepsTheFilesItDoesNotMakeAndItsCheckNamesThem)
{
    ScratchDir dir;
    const std::string script = "/usr/bin/python3 " + kRoot + "/tools/make-game-data ";
    const std::vector<std::pair<std::string, std::string>> mine = {
        {"data/gfx/mine/picture.png", "a user's own picture"}, {"data/sfx/mine.wav", "a user's own sound"}};
    const std::string own = "data/sfx/drumroll_end.wav";
    WriteTree(dir.Path(), mine);
    WriteFile(dir.File(own), "not what the script makes");
    const Outcome wrote = RunCommand(script + dir.Path());
    ASSERT_EQ(0, wrote.status) << wrote.output;
    for (const auto& file : mine)
        EXPECT_EQ(file.second, ReadFile(dir.File(file.first))) << file.first << ": expected it kept";
    EXPECT_TRUE(ReadFile(dir.File(own)) == ReadFile(kRoot + "/" + own)) << own << ": expected it overwritten";

    const std::string note = "not made by tools/make-game-data: ";
    const std::string advice =
        "running tools/make-game-data overwrites each changed one with the file it makes: keep a "
        "version of your own in a folder of your own";
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, const char*>> edits; // (file, new content); nullptr removes it
        int status;
        std::vector<std::string> lines; // every line but the last, the summary
        bool advice;                    // whether the summary warns that the script overwrites changed files
    };
    const Case cases[] = {
        {"as made", {}, 0, {note + mine[0].first, note + mine[1].first}, false},
        {"one of its files differs, one is missing",
         {{"data/gfx/numbers.ogf", "changed"}, {"data/sfx/floor_hit_01.wav", nullptr}},
         1,
         {note + mine[0].first, note + mine[1].first, "missing: data/sfx/floor_hit_01.wav",
          "different: data/gfx/numbers.ogf"},
         true},
    };
    for (const Case& c : cases)
    {
        for (const auto& edit : c.edits)
            if (edit.second)
                WriteFile(dir.File(edit.first), edit.second);
            else
                std::remove(dir.File(edit.first).c_str());
        const Outcome got = RunCommand(script + "--check " + dir.Path());
        EXPECT_EQ(c.status, got.status) << c.what << ": " << got.output;
        std::vector<std::string> lines;
        std::istringstream in(got.output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_FALSE(lines.empty()) << c.what;
        const std::string summary = lines.back();
        lines.pop_back();
        EXPECT_EQ(c.lines, lines) << c.what << ": got\n" << got.output;
        EXPECT_EQ(c.advice, summary.find(advice) != std::string::npos) << c.what << ": got " << summary;
    }
}
