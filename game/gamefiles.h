// The names of the game's data files, in one table for all game code: the fixed pictures, sounds and
// the number font as constants, the numbered ones through functions, and GameDataFiles for the whole
// list. Paths are relative to the working directory (the repository root). Nothing here opens a file.
#pragma once

#include <string>
#include <vector>

namespace tarn
{

constexpr const char* kTitleScreenFile = "data/gfx/title_screen.xml";
constexpr const char* kHelpScreenFile = "data/gfx/help_screen.xml";
constexpr const char* kBackgroundFile = "data/gfx/background.xml";
constexpr const char* kCurrentPerfFile = "data/gfx/current_perf.xml";
constexpr const char* kBestPerfFile = "data/gfx/best_perf.xml";
constexpr const char* kAirBonusFile = "data/gfx/b_air_bonus.xml";
constexpr const char* kDrumScoreFile = "data/gfx/b_drum_score.xml";
constexpr const char* kComboFile = "data/gfx/b_combo.xml";
constexpr const char* kNumberFontFile = "data/gfx/numbers.ogf";
constexpr const char* kNumberPictureFile = "data/gfx/numbers.png";
constexpr const char* kDrumRollLoopFile = "data/sfx/drumroll_loop_02.wav";
constexpr const char* kDrumRollEndFile = "data/sfx/drumroll_end.wav";

// Body shapes: 0 swing, 1 torso, 2 legs, 3 arms, 4 head.
constexpr int kBodyShapes = 5;
// Tricks 1 to 16 have a pop-up picture (16: through the ceiling).
constexpr int kTricks = 16;
// Flip-score pictures exist for 2 to 9 flips.
constexpr int kMinFlipPicture = 2;
constexpr int kMaxFlipPicture = 9;

constexpr int kFloorHitSounds = 3;
constexpr int kBoneCrackSounds = 3;
constexpr int kTrickClapSounds = 5;
constexpr int kHitClapSounds = 3;

// The sprite file of a body shape 0 to 4; "" for any other shape.
std::string BodySpriteFile(int shape);
// The pop-up of trick 1 to 16 ("data/gfx/trick_quick_change.xml", ...); "" for any other number.
std::string TrickPictureFile(int trick);
// "data/gfx/b_flip_score_" + min(flips, 9) + ".xml".
std::string FlipScorePictureFile(int flips);

// "data/sfx/floor_hit_0" + n + ".wav" for n = 1 to 3, and so on for the others; "" outside their range.
std::string FloorHitSoundFile(int n);
std::string BoneCrackSoundFile(int n);
std::string TrickClapSoundFile(int n);
std::string HitClapSoundFile(int n);

// Every data file the game names: each sprite file followed by its picture, the number font and its
// picture, and the sounds.
std::vector<std::string> GameDataFiles();

} // namespace tarn
