// The game's sound effects. One-shot effects go as a console line to the audio task named "Audio":
//
//     PlaySoundFile("data/sfx/drumroll_end.wav");
//         // the root console runs: Audio::PlayEffect( "data/sfx/drumroll_end.wav" );
//     PlayGameSound(4, 15000);   // a trick clap chosen by the award total
//
// The drum roll loops straight through SDL_mixer (CLoopingSound) until stopped; a hit clap after a
// landing waits in a CDelayedSound; both end with the play (EndGameSounds). Without an "Audio" task
// the console reports it and nothing plays.
#pragma once

#include <string>

namespace tarn
{

// Sound types of PlayGameSound.
enum
{
    kFloorHitSound = 1,
    kBoneCrackSound = 2,
    kTrickClapSound = 4
};

// max(low, min(value, high)).
int ClampInt(int value, int low, int high);

// Hands "Audio::PlayEffect( \"file\" );" to the root console without echo; the answer is dropped.
void PlaySoundFile(const std::string& file);

// 1: a floor hit; 2: a bone crack, at most one per second (engine clock); 4: a trick clap for an award
// total of value, bigger totals tending to bigger claps, one more within 4 s of the last, a repeat of
// the last number moved by -1, 0 or +1. Any other type plays nothing.
void PlayGameSound(int type, int value = 0);

// The drum-roll loop through SDL_mixer.
void StartDrumRoll();
void StopDrumRoll();
// The end of a play: the drum-roll loop halts and the delayed sounds still waiting go without a sound.
void EndGameSounds();

// A CDelayedSound that plays the file after the delay (ms); the fake-thread runner owns it.
void PlayDelayedSound(const std::string& file, unsigned delay);
// A hit clap, number Random(1, 3), after the delay.
void PlayHitClap(unsigned delay);

} // namespace tarn
