/*
 * Keeps one track going on the mixer's only music channel. Play finds or loads the track, starts
 * it and makes it current; Update starts it again once the mixer falls silent, so repeating
 * depends on Update being called. The state is the player's own record, while ourLastStarted is
 * shared by all players and tells whose music the channel had last.
 */
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"

#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"
#include "tarn/tasks/task_sdl/iSDLmixer.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

CSDLMixerMusicPlayer::CSDLMixerMusicPlayer()
    : myCurrent(nullptr), myState(Stopped), myFadeTime(3000), myFade(true), myVolume(1.0f),
      myMasterVolume(1.0f), myReportedUnstartable(false)
{
}

CSDLMixerMusicPlayer* CSDLMixerMusicPlayer::ourLastStarted = nullptr;

CSDLMixerMusicPlayer::~CSDLMixerMusicPlayer()
{
    // The music channel is shared: halt it only when this player's music is on it.
    if (ourLastStarted == this)
    {
        GetSDLMixer()->HaltMusic();
        ourLastStarted = nullptr;
    }
    myCurrent = nullptr;
    myState = Stopped;
    CSDLMixerMusicData::DeleteAll(this);
}

void CSDLMixerMusicPlayer::Play(const std::string& file)
{
    if (myState == Paused)
        Resume();
    // Other music asked for, even music that does not load: the next failed start is reported again.
    if (file != myUnstartable)
        myReportedUnstartable = false;

    CSDLMixerMusicData* data = CSDLMixerMusicData::FindOrLoad(file, this);
    if (!data->GetHandle())
    {
        // A null handle means the object was made just now, so it cannot be myCurrent.
        delete data;
        return;
    }

    ourLastStarted = this;
    int result;
    if (myFade)
    {
        // The loop count 0 leaves repeating to Update.
        result = GetSDLMixer()->FadeInMusicPos(data->GetHandle()->GetMusic(), 0, myFadeTime, 0.0);
        // Cleared even if the start failed, so Update's later starts do not fade in.
        myFade = false;
    }
    else
        result = GetSDLMixer()->PlayMusic(data->GetHandle()->GetMusic(), 0);

    if (result < 0)
    {
        // Update retries every pass, which would write these lines on every pass of the main loop.
        if (!myReportedUnstartable)
        {
            GetLogger()->Warning() << "Could not play music: " << file << std::endl;
            GetLogger()->Warning() << "SDL_Mixer says: " << SDL_GetError() << std::endl;
        }
        myUnstartable = file;
        myReportedUnstartable = true;
    }
    else
        myReportedUnstartable = false;

    myState = Playing;
    // The old track goes only after the new start was tried. A restart of the same file gets the
    // same object back, which must not be deleted here.
    if (myCurrent && myCurrent != data && !myCurrent->IsKept())
        delete myCurrent;
    myCurrent = data;
}

void CSDLMixerMusicPlayer::Stop()
{
    if (myState == Playing)
    {
        if (myFade)
            GetSDLMixer()->FadeOutMusic(myFadeTime);
        else
            GetSDLMixer()->HaltMusic();
    }
    // Set while a fade-out may still be sounding, so that Update does not start the track again
    // when it ends.
    myState = Stopped;
}

void CSDLMixerMusicPlayer::Pause()
{
    if (myState != Playing)
        return;
    myState = Paused;
    GetSDLMixer()->PauseMusic();
}

void CSDLMixerMusicPlayer::Resume()
{
    if (myState != Paused)
        return;
    myState = Playing;
    GetSDLMixer()->ResumeMusic();
}

void CSDLMixerMusicPlayer::SetVolume(float volume)
{
    myVolume = volume;
    GetSDLMixer()->VolumeMusic(ToMixerVolume(myVolume, myMasterVolume));
}

void CSDLMixerMusicPlayer::Update()
{
    if (myState == Playing && GetSDLMixer()->PlayingMusic() == 0)
        Play(myCurrent ? myCurrent->GetFileName() : std::string());
}

} // namespace tarn
