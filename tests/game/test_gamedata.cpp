// The committed game data, read the way the game reads it: every sprite file through the sprite factory,
// the number font through the OGF loader, every sound through the audio task, each without a warning.
#include "game/gamefiles.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/cogffontloader.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/sdl/cgfxfactorySDL.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"
#include "tests/game/gamesupport.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarn;
using namespace tarn::test;

namespace
{

// The length is checked first because the subtraction is unsigned and would wrap for a string
// shorter than the ending. For "a.xml" and ".xml" the comparison starts at 5 - 4 = 1.
bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Filters the game's own list and not the folder, so extra files a user has put there don't change
// the counts the tests expect.
std::vector<std::string> FilesEndingIn(const std::string& end)
{
    std::vector<std::string> out;
    for (const std::string& f : GameDataFiles())
        if (EndsWith(f, end))
            out.push_back(f);
    return out;
}

// The lines a clean load must not log: warnings, errors and the XML reader's complaints.
std::string Complaints(const CLogRecorder& log)
{
    // lines and levels run in parallel, one level for each line. The XML complaints are found by
    // their text, so they count at whatever level they were logged. An empty result means a clean
    // load, and otherwise the failed comparison prints the lines themselves.
    std::string out;
    for (size_t i = 0; i < log.lines.size(); ++i)
        if (log.levels[i] >= 2 || log.lines[i].find("Xml warning") != std::string::npos)
            out += log.lines[i] + "|";
    return out;
}

// The names ("data/sfx/x.wav") of the entries in data/gfx and data/sfx below the folder.
std::set<std::string> DataFilesBelow(const std::string& root)
{
    // Names are kept relative to the root, so the sets of two different roots can be compared
    // directly. A folder that can't be opened adds nothing.
    std::set<std::string> out;
    for (const std::string folder : {"data/gfx", "data/sfx"})
        if (DIR* d = opendir((root + "/" + folder).c_str()))
        {
            // Skipping names with a leading dot leaves out "." and ".." as well as hidden files.
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    out.insert(folder + "/" + e->d_name);
            closedir(d);
        }
    return out;
}

// Works in a scratch folder whose "data" is the repository's, so the log file lands in the scratch folder
// and the data's relative names resolve as in the program.
class GameData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.Path().empty());
        // The link's name is relative, so it lands in the current folder, which the scratch folder
        // has to be by now. The check above keeps the link from being made when there is no
        // scratch folder.
        ASSERT_EQ(0, symlink(TARN_SOURCE_DIR "/data", "data"));
    }

    ScratchDir dir;
};

// An 800 x 600 x 32 screen on the dummy driver, the screen image installed, as the game has it.
class GameGfx : public GameData
{
protected:
    void SetUp() override
    {
        GameData::SetUp();
        ASSERT_NO_FATAL_FAILURE(screen.Open());
    }
    // Runs before the members are destroyed, so the screen closes while the scratch folder is
    // still there.
    void TearDown() override { screen.Close(); }

    GameScreen screen;
};

// The position and Z a sprite file is expected to give. A negative x means that the position isn't
// compared; for the labels another test checks it against the counters.
struct Place
{
    int x, y, z;
};

// Where each kind of sprite goes: the screens and the background fill the screen, the labels sit just
// left of the score counters at (136, 10) and (584, 9), the bodies are placed by the game, the pop-ups
// slide in from above.
Place ExpectedPlace(const std::string& file)
{
    if (file == kTitleScreenFile || file == kHelpScreenFile)
        return {0, 0, 5};
    if (file == kBackgroundFile)
        return {0, 0, 1000};
    if (file == kCurrentPerfFile || file == kBestPerfFile)
        return {-1, -1, 900};
    // Shape 0 has a Z of its own, 60, which is why the loop over the other shapes starts at 1.
    if (file == BodySpriteFile(0))
        return {0, 0, 60};
    for (int shape = 1; shape < kBodyShapes; ++shape)
        if (file == BodySpriteFile(shape))
            return {0, 0, 50};
    // Whatever matched nothing above is taken for a pop-up. A new kind of sprite with another Z
    // needs its own branch here, and Z 15 is also how the size test picks out the pop-ups.
    return {0, 0, 15};
}

} // namespace

// The files the game names are the files tools/make-game-data makes, and each is present. Another file in
// the folders is a user's own: it is mentioned, not a fault.
TEST_F(GameData, EveryDataFileIsNamedAndEveryNamedFileExists)
{
    // The tool writes into a separate folder below the scratch folder, so its output can't mix
    // with the linked repository data.
    const std::string made = dir.File("made");
    ASSERT_EQ(
        0,
        std::system(
            ("/usr/bin/python3 " TARN_SOURCE_DIR "/tools/make-game-data " + made + " >/dev/null").c_str()));
    const std::set<std::string> generated = DataFilesBelow(made);
    // "." is the scratch folder, so this reads the repository's files through the link and yields
    // the same form of name as the generated set.
    const std::set<std::string> present = DataFilesBelow(".");
    const std::vector<std::string> list = GameDataFiles();
    const std::set<std::string> named(list.begin(), list.end());
    // With an empty list the first loop would check nothing and so pass.
    ASSERT_FALSE(named.empty());
    for (const std::string& f : named)
    {
        EXPECT_EQ(1u, present.count(f)) << "named but missing: " << f;
        EXPECT_EQ(1u, generated.count(f)) << "named but not made by tools/make-game-data: " << f;
    }
    // The opposite direction of the loop above: it catches a file that the tool still makes
    // although the game no longer names it.
    for (const std::string& f : generated)
        EXPECT_EQ(1u, named.count(f)) << "made by tools/make-game-data but unnamed: " << f;
    for (const std::string& f : present)
        if (!named.count(f) && !generated.count(f))
            std::cout << "not made by tools/make-game-data, not named by the game (a user's file): " << f
                      << "\n";
}

TEST_F(GameGfx, EverySpriteFileLoadsAsAPlainSpriteShowingItsPictureAtItsSize)
{
    const std::vector<std::string> sprites = FilesEndingIn(".xml");
    // The exact number keeps the loop from passing on an empty or shortened list. It has to be
    // changed together with the game's list of sprites.
    ASSERT_EQ(37u, sprites.size());
    for (const std::string& file : sprites)
    {
        // A new recorder for each file ties a complaint to the file that caused it. It is detached
        // right after the load, so only the load is judged.
        CLogRecorder log;
        std::unique_ptr<CSprite> sprite(CSpriteFactory::GetSingletonPtr()->Load(file));
        log.Detach();
        ASSERT_NE(nullptr, sprite) << file;
        EXPECT_EQ("", Complaints(log)) << file;
        EXPECT_EQ(0, sprite->GetSpriteType()) << file;
        IPixel* image = sprite->GetImage(sprite.get());
        ASSERT_TRUE(image && !image->IsNull()) << file;
        // The picture must share the stem of its sprite file: the four characters ".xml" are cut
        // off and ".png" is put in their place.
        EXPECT_EQ(file.substr(0, file.size() - 4) + ".png", image->GetFileName()) << file;
        const CRect rect = sprite->GetRect();
        // The sprite's rectangle must span the whole picture, so a picture whose size changes
        // needs its sprite file changed too.
        EXPECT_EQ(image->GetWidth(), rect.w) << file;
        EXPECT_EQ(image->GetHeight(), rect.h) << file;
        EXPECT_GT(rect.w * rect.h, 0) << file;

        const Place place = ExpectedPlace(file);
        EXPECT_EQ(place.z, sprite->GetZ()) << file;
        // Skips the labels, whose expected x is -1.
        if (place.x >= 0)
        {
            EXPECT_EQ(place.x, rect.x) << file;
            EXPECT_EQ(place.y, rect.y) << file;
        }
    }
}

TEST_F(GameGfx, PicturesHaveTheirSizesAndShapesAndTheLabelsSitLeftOfTheCounters)
{
    struct Case
    {
        std::string file;
        int w, h;
        bool opaque; // every pixel opaque; otherwise the corners are transparent
    };
    const Case cases[] = {
        {kTitleScreenFile, 800, 600, true}, {kHelpScreenFile, 800, 600, true},
        {kBackgroundFile, 800, 600, true},  {BodySpriteFile(0), 3, 90, true},
        {BodySpriteFile(1), 6, 15, true},   {BodySpriteFile(2), 3, 15, true},
        {BodySpriteFile(3), 3, 12, true},   {BodySpriteFile(4), 9, 9, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSprite> sprite(CSpriteFactory::GetSingletonPtr()->Load(c.file));
        IPixel* image = sprite->GetImage(sprite.get());
        EXPECT_EQ(c.w, image->GetWidth()) << c.file;
        EXPECT_EQ(c.h, image->GetHeight()) << c.file;
        // Any alpha below 255 counts, so even a half-transparent pixel makes an opaque picture
        // fail.
        int transparent = 0;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                transparent += image->GetPixel(x, y).a != 255;
        // For a picture that isn't opaque, the top left and bottom right corners are looked at.
        // Alpha is unsigned, so the sum is 0 only if both are 0.
        if (c.opaque)
            EXPECT_EQ(0, transparent) << c.file;
        else
            EXPECT_EQ(0, image->GetPixel(0, 0).a + image->GetPixel(c.w - 1, c.h - 1).a) << c.file;
    }

    struct Label
    {
        std::string file;
        CPoint counter;
    };
    // The right edge may touch the counter but must end within 20 pixels of it: between 116 and
    // 136 for the first label, between 564 and 584 for the second. The tops have to be level with
    // the counters.
    for (const Label& l : {Label{kCurrentPerfFile, CPoint(136, 10)}, Label{kBestPerfFile, CPoint(584, 9)}})
    {
        std::unique_ptr<CSprite> sprite(CSpriteFactory::GetSingletonPtr()->Load(l.file));
        const CRect r = sprite->GetRect();
        EXPECT_EQ(l.counter.y, r.y) << l.file;
        EXPECT_LE(r.x + r.w, l.counter.x) << l.file;
        EXPECT_GE(r.x + r.w, l.counter.x - 20) << l.file;
        EXPECT_NEAR(120, r.w, 20) << l.file;
        EXPECT_NEAR(30, r.h, 10) << l.file;
    }
    // Five pop-ups stacked below y = 125 stay on the screen.
    for (const std::string& file : FilesEndingIn(".xml"))
        if (ExpectedPlace(file).z == 15)
        {
            // Below y = 125 a 600 pixel high screen has 475 pixels left, or 95 for each of five
            // pop-ups. The limit of 60 leaves room for gaps.
            std::unique_ptr<CSprite> sprite(CSpriteFactory::GetSingletonPtr()->Load(file));
            EXPECT_LE(sprite->GetRect().w, 600) << file;
            EXPECT_LE(sprite->GetRect().h, 60) << file;
        }
}

TEST_F(GameGfx, TheNumberFontHasItsDigitsInOneColourThatNoOtherPictureUses)
{
    CLogRecorder log;
    CFont font;
    // The constructor does the loading, so the font is filled, and any complaint logged, by the
    // time the recorder is detached.
    COgfFontLoader loader(&font, kNumberFontFile);
    log.Detach();
    EXPECT_EQ("", Complaints(log));
    ASSERT_NE(nullptr, font.GetImage());
    ASSERT_FALSE(font.GetImage()->IsNull());
    EXPECT_EQ(30, font.GetLineHeight());
    EXPECT_LE(font.GetLineHeight(), 50);
    const std::string chars = "0123456789+";
    for (size_t k = 0; k < chars.size(); ++k)
    {
        // The cast keeps the character code from turning negative where char is signed. Glyphs lie
        // side by side in the order of chars: "3" is at x = 60 and "+", the eleventh, at x = 200.
        const CRect r = font.GetCharRect(static_cast<unsigned char>(chars[k]));
        EXPECT_EQ(CRect(20 * static_cast<int>(k), 0, 20, 30), r) << chars[k];
    }

    // Every glyph pixel is the one colour, fully opaque; everything else fully transparent.
    IPixel* glyphs = font.GetImage();
    ASSERT_EQ(220, glyphs->GetWidth());
    ASSERT_EQ(30, glyphs->GetHeight());
    // The first inked pixel met sets the colour that all later ones are compared with. The flag is
    // needed because no colour value could itself stand for "none yet".
    bool found = false;
    CColor<unsigned char> digit(0, 0, 0, 0);
    std::vector<int> inked(chars.size(), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 220; ++x)
        {
            const CColor<unsigned char> c = glyphs->GetPixel(x, y);
            // An ASSERT ends the test at the first bad pixel; an EXPECT could print a failure for
            // each of the 6600.
            ASSERT_TRUE(c.a == 0 || c.a == 255) << x << "," << y << " alpha " << int(c.a);
            if (c.a == 0)
                continue;
            if (!found)
                digit = c;
            found = true;
            ASSERT_TRUE(c.r == digit.r && c.g == digit.g && c.b == digit.b) << x << "," << y;
            // Each glyph is 20 pixels wide, so the column gives its index: x = 47 belongs to glyph
            // 2.
            ++inked[x / 20];
        }
    // More than 20 inked pixels are asked of each glyph, so a blank or nearly blank one is noticed
    // even if the others are fine.
    for (size_t k = 0; k < chars.size(); ++k)
        EXPECT_GT(inked[k], 20) << chars[k];

    for (const std::string& file : FilesEndingIn(".png"))
    {
        // The font's own picture is bound to contain the colour and is left out.
        if (file == kNumberPictureFile)
            continue;
        IPixel* image = Gfx::LoadImage(file, kDefaultColorKey);
        ASSERT_FALSE(image->IsNull()) << file;
        int same = 0;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
            {
                const CColor<unsigned char> c = image->GetPixel(x, y);
                // Transparent pixels are ignored, since their colour isn't seen; a partly
                // transparent one in the digits' colour still counts.
                same += c.a != 0 && c.r == digit.r && c.g == digit.g && c.b == digit.b;
            }
        EXPECT_EQ(0, same) << file << " has pixels in the digits' colour";
        // Images from LoadImage are given back by hand here, as no sprite or smart pointer holds
        // them.
        Gfx::FreeImage(image);
    }
}

TEST_F(GameData, EverySoundLoadsThroughTheAudioTaskOnTheDummyDriver)
{
    // Created before the task and detached after Stop, so complaints from starting, loading and
    // stopping all count.
    CLogRecorder log;
    CTaskAudioSDLMixer task;
    task.SetName("Audio");
    ASSERT_TRUE(task.Start()) << log.Text();
    const std::vector<std::string> sounds = FilesEndingIn(".wav");
    ASSERT_EQ(16u, sounds.size());
    std::set<std::string> loaded;
    for (const std::string& file : sounds)
    {
        // Playing is what makes the task load the file; the test then looks for the loaded data
        // and doesn't listen to the sound.
        task.PlayEffect(file);
        // The list is asked for only once it is known to exist. Names are gathered after each
        // sound and only for data with a handle, so an entry whose load failed doesn't count as
        // loaded.
        if (!CSDLMixerEffectData::IsListNull())
            for (CSDLMixerEffectData* data : CSDLMixerEffectData::GetList())
                if (data->GetHandle())
                    loaded.insert(data->GetFileName());
        // The mixer has 8 channels: each sound gets one of its own.
        Mix_HaltChannel(-1);
    }
    task.Stop();
    log.Detach();
    EXPECT_EQ("", Complaints(log));
    for (const std::string& file : sounds)
        EXPECT_EQ(1u, loaded.count(file)) << file;
}

TEST_F(GameData, SoundsAre16BitMonoAt22050HzOfTheirLengthAudibleAndUnclipped)
{
    struct Case
    {
        std::string file;
        double minSeconds, maxSeconds;
    };
    // Built from the game's own counts, with file numbers starting at 1, so an added floor hit or
    // clap gets its length range without a change here.
    std::vector<Case> cases;
    for (int n = 1; n <= kFloorHitSounds; ++n)
        cases.push_back({FloorHitSoundFile(n), 0.05, 0.5});
    for (int n = 1; n <= kBoneCrackSounds; ++n)
        cases.push_back({BoneCrackSoundFile(n), 0.05, 0.5});
    for (int n = 1; n <= kTrickClapSounds; ++n)
        cases.push_back({TrickClapSoundFile(n), 0.5, 3.0});
    for (int n = 1; n <= kHitClapSounds; ++n)
        cases.push_back({HitClapSoundFile(n), 1.0, 2.0});
    cases.push_back({kDrumRollLoopFile, 1.0, 2.0});
    cases.push_back({kDrumRollEndFile, 0.5, 2.0});
    // Fails when a .wav in the game's list has no range above, as happens with a new kind of
    // sound.
    ASSERT_EQ(FilesEndingIn(".wav").size(), cases.size());

    for (const Case& c : cases)
    {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(nullptr, SDL_LoadWAV(c.file.c_str(), &spec, &buffer, &bytes)) << c.file << SDL_GetError();
        // Two bytes make one sample. The copy goes byte by byte into memory of the right type and
        // must be done before SDL_FreeWAV releases the buffer. The samples are read in the
        // machine's byte order, which fits the format checked below on a little-endian machine.
        std::vector<std::int16_t> samples(bytes / 2);
        std::copy(buffer, buffer + samples.size() * 2, reinterpret_cast<Uint8*>(samples.data()));
        SDL_FreeWAV(buffer);
        EXPECT_EQ(AUDIO_S16LSB, spec.format) << c.file;
        EXPECT_EQ(1, spec.channels) << c.file;
        EXPECT_EQ(22050, spec.freq) << c.file;
        // One channel is assumed, so samples over rate is the length: 11025 samples last 0.5
        // seconds.
        const double seconds = samples.size() / 22050.0;
        EXPECT_GE(seconds, c.minSeconds) << c.file;
        EXPECT_LE(seconds, c.maxSeconds) << c.file;
        // The mean below divides by the number of samples, and front and back need at least one.
        ASSERT_FALSE(samples.empty()) << c.file;

        int peak = 0;
        double sum = 0;
        for (std::int16_t s : samples)
        {
            // Widening to int first lets -32768 become 32768, which 16 bits can't hold. The check
            // against 32767 thus catches both ends of the range.
            peak = std::max(peak, std::abs(int(s)));
            // Summed as double, because the squares of loud samples would soon overflow an int:
            // three of 30000 already exceed its 32-bit range.
            sum += double(s) * s;
        }
        // The peak alone would accept a single loud click in silence; the root mean square asks
        // for sound over the whole length.
        const double rms = std::sqrt(sum / samples.size());
        EXPECT_GT(peak, 8000) << c.file << " is nearly silent";
        EXPECT_GT(rms, 500) << c.file << " is nearly silent";
        EXPECT_LT(peak, 32767) << c.file << " clips";
        // One-shot sounds end in silence, so they stop without a click.
        EXPECT_LE(std::abs(int(samples.back())), 100) << c.file;

        if (c.file == kDrumRollLoopFile)
        {
            // The loop's last sample runs into its first: both quiet and close together.
            const int first = samples.front(), last = samples.back();
            EXPECT_LE(std::abs(first), 300) << "first sample " << first;
            EXPECT_LE(std::abs(last), 300) << "last sample " << last;
            // Not implied by the two checks above: 300 and -100 are each quiet enough but lie 400
            // apart, a step that would be heard on each repeat.
            EXPECT_LE(std::abs(last - first), 300) << "from " << last << " to " << first;
        }
    }
}
