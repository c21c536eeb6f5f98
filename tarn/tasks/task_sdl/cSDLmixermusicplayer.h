// CSDLMixerMusicPlayer: plays one music track at a time on SDL_mixer's music channel.
//
//     player.Play("data/sfx/theme.ogg");   // the first start fades in (over 3000 ms unless set)
//     player.Update();                     // every pass: music that has ended starts again
//     player.SetFade(true); player.SetFadeTime(500); player.Stop();   // fades out; the next start fades in
//
// States: 2 stopped (at creation), 1 playing (also when the mixer refused to start it: each Update
// tries again), 0 paused. The fade mark goes off after each fade-in; a fade-out leaves it on.
// The player owns the music data it loaded: replaced music is deleted unless kept, and the destructor
// halts the music when this player started the last one, and deletes its music data, leaving another
// player's (a second audio task's) alone.
#pragma once

#include <string>

namespace tarn
{

class CSDLMixerMusicData;

class CSDLMixerMusicPlayer
{
public:
    enum
    {
        Paused = 0,
        Playing = 1,
        Stopped = 2
    };

    CSDLMixerMusicPlayer();
    ~CSDLMixerMusicPlayer();
    CSDLMixerMusicPlayer(const CSDLMixerMusicPlayer&) = delete;
    CSDLMixerMusicPlayer& operator=(const CSDLMixerMusicPlayer&) = delete;

    // Resumes paused music first. A file that does not load leaves everything as it was.
    void Play(const std::string& file);
    // From any state to stopped; the mixer is called only when playing (fade-out or halt).
    void Stop();
    // Only from playing, and only from paused.
    void Pause();
    void Resume();
    void SetFade(bool fade) { myFade = fade; }
    void SetFadeTime(int ms) { myFadeTime = ms; }
    // 0 to 1, passed to the mixer unchecked.
    void SetVolume(float volume);
    void Update();

    CSDLMixerMusicData* GetCurrent() const { return myCurrent; }
    int GetState() const { return myState; }
    bool GetFade() const { return myFade; }
    int GetFadeTime() const { return myFadeTime; }
    float GetVolume() const { return myVolume; }

private:
    CSDLMixerMusicData* myCurrent;
    int myState;
    int myFadeTime;
    bool myFade;
    float myVolume;
    float myMasterVolume;
    // The music whose start failed and was reported: retries of it stay quiet until a start succeeds or
    // other music is asked for.
    std::string myUnstartable;
    bool myReportedUnstartable;
    // The player that last started music on the mixer's one music channel.
    static CSDLMixerMusicPlayer* ourLastStarted;
};

} // namespace tarn
