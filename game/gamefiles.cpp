/*
 * Turns shape, trick, flip and sound numbers into paths under the data directory, and lists the
 * game's files by running the same builders over their ranges. A name thus has one source, whether
 * a file is loaded or listed. Most builders answer a number out of range with an empty string.
 */
#include "game/gamefiles.h"

#include <algorithm>

namespace tarn
{

namespace
{

// Indexed by shape number, so the order is fixed.
const char* const kBodySprites[kBodyShapes] = {"swing", "rag_torso", "rag_legs", "rag_arms", "rag_head"};

// Trick n is entry n - 1, in the order of the scorer's trick constants. The spelling is part of
// the file name and must match the file.
const char* const kTrickNames[kTricks] = {
    "quick_change",      "expert_change", "dive",     "reverse_dive",  "high_exchange",
    "low_exchange",      "showoff",       "glide",    "leap_of_faith", "leap_exchange",
    "high_leap",         "ceiling_leap",  "big_leap", "leap_showoff",  "ceiling_showoff",
    "trough_the_ceiling"};

std::string NumberedSound(const char* name, int n, int count)
{
    if (n < 1 || n > count)
        return "";
    // The zero is fixed text: 3 gives _03, but 12 would give _012.
    return std::string("data/sfx/") + name + "_0" + std::to_string(n) + ".wav";
}

// "data/gfx/x.xml" -> "data/gfx/x.png".
std::string PictureOf(const std::string& spriteFile)
{
    // Cuts four characters unseen, so the name must end in a dot and three letters.
    return spriteFile.substr(0, spriteFile.size() - 4) + ".png";
}

} // namespace

std::string BodySpriteFile(int shape)
{
    if (shape < 0 || shape >= kBodyShapes)
        return "";
    return std::string("data/gfx/") + kBodySprites[shape] + ".xml";
}

std::string TrickPictureFile(int trick)
{
    if (trick < 1 || trick > kTricks)
        return "";
    return std::string("data/gfx/trick_") + kTrickNames[trick - 1] + ".xml";
}

std::string FlipScorePictureFile(int flips)
{
    // Bounded above only: higher counts share the last picture. Award also asks with 1 when there
    // was no flip, and then leaves the name unused.
    return "data/gfx/b_flip_score_" + std::to_string(std::min(flips, kMaxFlipPicture)) + ".xml";
}

std::string FloorHitSoundFile(int n)
{
    return NumberedSound("floor_hit", n, kFloorHitSounds);
}

std::string BoneCrackSoundFile(int n)
{
    return NumberedSound("bone_crack", n, kBoneCrackSounds);
}

std::string TrickClapSoundFile(int n)
{
    return NumberedSound("trick_clap", n, kTrickClapSounds);
}

std::string HitClapSoundFile(int n)
{
    return NumberedSound("hit_clap", n, kHitClapSounds);
}

std::vector<std::string> GameDataFiles()
{
    std::vector<std::string> sprites = {kTitleScreenFile, kHelpScreenFile, kBackgroundFile, kCurrentPerfFile,
                                        kBestPerfFile};
    // Shapes count from 0 and tricks from 1. Each loop keeps to what its builder accepts, so no
    // empty name gets into the list.
    for (int shape = 0; shape < kBodyShapes; ++shape)
        sprites.push_back(BodySpriteFile(shape));
    for (int trick = 1; trick <= kTricks; ++trick)
        sprites.push_back(TrickPictureFile(trick));
    for (int flips = kMinFlipPicture; flips <= kMaxFlipPicture; ++flips)
        sprites.push_back(FlipScorePictureFile(flips));
    sprites.insert(sprites.end(), {kAirBonusFile, kDrumScoreFile, kComboFile});

    std::vector<std::string> files;
    for (const std::string& sprite : sprites)
    {
        files.push_back(sprite);
        files.push_back(PictureOf(sprite));
    }
    // Added after the pairing loop, because these files have no .png partner to derive; the font's
    // picture has a constant of its own.
    files.push_back(kNumberFontFile);
    files.push_back(kNumberPictureFile);
    for (int n = 1; n <= kFloorHitSounds; ++n)
        files.push_back(FloorHitSoundFile(n));
    for (int n = 1; n <= kBoneCrackSounds; ++n)
        files.push_back(BoneCrackSoundFile(n));
    for (int n = 1; n <= kTrickClapSounds; ++n)
        files.push_back(TrickClapSoundFile(n));
    for (int n = 1; n <= kHitClapSounds; ++n)
        files.push_back(HitClapSoundFile(n));
    files.push_back(kDrumRollLoopFile);
    files.push_back(kDrumRollEndFile);
    return files;
}

} // namespace tarn
