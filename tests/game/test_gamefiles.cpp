/*
 * Checks the functions that turn a number into a data path, and the list of paths the game uses.
 * The first test runs each function over numbers inside and outside its range, the second judges
 * the list as a whole by its size, its uniqueness and a sample of names. Only strings are compared
 * here.
 */
#include "game/gamefiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tarn
{
namespace
{

TEST(GameFiles, NumberedNamesAndTheirRanges)
{
    struct Case
    {
        const char* what;
        std::function<std::string(int)> name;
        int n;
        const char* expected;
    };
    // Bodies count from 0, tricks and sounds from 1. A number outside the range gives an empty
    // string, except for flip scores, where a high number keeps the last picture: 14 gives the
    // picture for 9.
    const Case cases[] = {
        {"body", BodySpriteFile, 0, "data/gfx/swing.xml"},
        {"body", BodySpriteFile, 4, "data/gfx/rag_head.xml"},
        {"body", BodySpriteFile, 5, ""},
        {"body", BodySpriteFile, -1, ""},
        {"trick", TrickPictureFile, 0, ""},
        {"trick", TrickPictureFile, 1, "data/gfx/trick_quick_change.xml"},
        {"trick", TrickPictureFile, 8, "data/gfx/trick_glide.xml"},
        {"trick", TrickPictureFile, 16, "data/gfx/trick_trough_the_ceiling.xml"},
        {"trick", TrickPictureFile, 17, ""},
        {"flips", FlipScorePictureFile, 2, "data/gfx/b_flip_score_2.xml"},
        {"flips", FlipScorePictureFile, 9, "data/gfx/b_flip_score_9.xml"},
        {"flips", FlipScorePictureFile, 14, "data/gfx/b_flip_score_9.xml"},
        {"floor hit", FloorHitSoundFile, 1, "data/sfx/floor_hit_01.wav"},
        {"floor hit", FloorHitSoundFile, 4, ""},
        {"bone crack", BoneCrackSoundFile, 3, "data/sfx/bone_crack_03.wav"},
        {"trick clap", TrickClapSoundFile, 5, "data/sfx/trick_clap_05.wav"},
        {"trick clap", TrickClapSoundFile, 0, ""},
        {"hit clap", HitClapSoundFile, 2, "data/sfx/hit_clap_02.wav"},
        {"hit clap", HitClapSoundFile, 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name(c.n), c.expected) << c.what << " " << c.n;
}

TEST(GameFiles, TheListNamesEachFileOnceWithItsPicture)
{
    const std::vector<std::string> files = GameDataFiles();
    const std::set<std::string> unique(files.begin(), files.end());
    // A set drops duplicates, so equal sizes mean that no path is listed twice.
    EXPECT_EQ(unique.size(), files.size());
    // 37 sprite files and their pictures, the font and its picture, 16 sounds.
    EXPECT_EQ(files.size(), 37u * 2 + 2 + 16);
    // Samples from each group counted above, with sprite files checked next to their pictures.
    for (const char* name : {kTitleScreenFile, kBestPerfFile, kComboFile, "data/gfx/title_screen.png",
                             "data/gfx/rag_head.png", kNumberFontFile, kNumberPictureFile, kDrumRollLoopFile,
                             kDrumRollEndFile, "data/sfx/trick_clap_05.wav"})
        EXPECT_EQ(unique.count(name), 1u) << name;
}

} // namespace
} // namespace tarn
