#include "game/gamesounds.h"

#include "game/cdelayedsound.h"
#include "game/cloopingsound.h"
#include "game/gamefiles.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/random/random.h"
#include "tarn/utils/timer/ctimer.h"

#include <algorithm>

namespace tarn
{

namespace
{

// Built at static initialisation, destroyed at exit (after the audio device and SDL have closed).
CLoopingSound s_drumRoll(kDrumRollLoopFile);

// Engine-clock times of the last bone crack and trick clap (none yet at first), and the last clap.
bool s_hadBoneCrack = false;
types::ticks s_lastBoneCrack = 0;
bool s_hadTrickClap = false;
types::ticks s_lastTrickClap = 0;
int s_lastClap = 0;

int ChooseTrickClap(int value)
{
    const types::ticks now = GetTicks();
    float x = static_cast<float>(value) / 10000.0f + RandomFloat(-1.0f, 2.5f);
    if (s_hadTrickClap && now - s_lastTrickClap < 4000)
        x += 1.0f;
    // Bounded before the conversion: a huge total must not overflow the int.
    int n = ClampInt(static_cast<int>(std::min(x + 0.5f, 100.0f)), 1, kTrickClapSounds);
    if (n == s_lastClap)
        n = ClampInt(n + Random(-1, 1), 1, kTrickClapSounds);
    s_lastClap = n;
    s_hadTrickClap = true;
    s_lastTrickClap = now;
    return n;
}

} // namespace

int ClampInt(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

void PlaySoundFile(const std::string& file)
{
    const std::string line = "Audio::PlayEffect( \"" + file + "\" );";
    CCommandSystem::GetSingletonPtr()->GetBasicConsole()->ExecuteLine(line, false);
}

void PlayGameSound(int type, int value)
{
    std::string file;
    switch (type)
    {
    case kFloorHitSound:
        file = FloorHitSoundFile(Random(1, kFloorHitSounds));
        break;
    case kBoneCrackSound:
    {
        const types::ticks now = GetTicks();
        if (s_hadBoneCrack && now - s_lastBoneCrack < 1000)
            return;
        file = BoneCrackSoundFile(Random(1, kBoneCrackSounds));
        s_hadBoneCrack = true;
        s_lastBoneCrack = now;
        break;
    }
    case kTrickClapSound:
        file = TrickClapSoundFile(ChooseTrickClap(value));
        break;
    default:
        break;
    }
    if (!file.empty())
        PlaySoundFile(file);
}

void StartDrumRoll()
{
    s_drumRoll.Play();
}

void StopDrumRoll()
{
    s_drumRoll.Stop();
}

void EndGameSounds()
{
    s_drumRoll.Stop();
    CDelayedSound::DeleteWaiting();
}

void PlayDelayedSound(const std::string& file, unsigned delay)
{
    new CDelayedSound(file, delay);
}

void PlayHitClap(unsigned delay)
{
    PlayDelayedSound(HitClapSoundFile(Random(1, kHitClapSounds)), delay);
}

} // namespace tarn
