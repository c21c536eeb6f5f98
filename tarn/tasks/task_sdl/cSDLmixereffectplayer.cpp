/*
 * Starts effects from chunks that are loaded once per file, and notes which channel got which
 * chunk. Update puts off freeing until every channel is quiet, because SDL_mixer halts a channel
 * whose chunk is freed.
 */
#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"

#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"
#include "tarn/tasks/task_sdl/iSDLmixer.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

CSDLMixerEffectPlayer::CSDLMixerEffectPlayer() : myPlayed(false), myVolume(1.0f), myMasterVolume(1.0f) {}

CSDLMixerEffectPlayer::~CSDLMixerEffectPlayer()
{
    // Only the channels that still play one of this player's effects: another audio task may go on.
    for (const auto& started : myChannels)
        if (PlaysChunk(started.first, started.second))
            GetSDLMixer()->HaltChannel(started.first);
    // Must follow the halts, which compare channels with chunks these objects own.
    CSDLMixerEffectData::DeleteAll(this);
}

void CSDLMixerEffectPlayer::Play(const std::string& file)
{
    CSDLMixerEffectData* data = CSDLMixerEffectData::FindOrLoad(file, this);
    if (!data->GetHandle())
    {
        // A failed load is in the instance list too; deleting it makes the next Play try the file
        // again.
        delete data;
        return;
    }
    // Any free channel, no repeats, no time limit.
    const int channel = GetSDLMixer()->PlayChannelTimed(-1, data->GetHandle(), 0, -1);
    if (channel == -1)
    {
        GetLogger()->Warning() << "Could not play the effect: " << file << std::endl;
        GetLogger()->Warning() << "SDL_Mixer says: " << SDL_GetError() << std::endl;
    }
    else
        myChannels[channel] = data->GetHandle();
    // Set even when no channel was free: the effect is loaded by then and still needs Update's
    // clean-up.
    myPlayed = true;
}

void CSDLMixerEffectPlayer::Pause()
{
    GetSDLMixer()->Pause(-1);
}

void CSDLMixerEffectPlayer::Resume()
{
    GetSDLMixer()->Resume(-1);
}

void CSDLMixerEffectPlayer::SetVolume(float volume)
{
    myVolume = volume;
    GetSDLMixer()->Volume(-1, ToMixerVolume(myVolume, myMasterVolume));
}

void CSDLMixerEffectPlayer::Update()
{
    if (myPlayed && GetSDLMixer()->Playing(-1) == 0)
    {
        // Emptied first, so no entry outlives its chunk.
        myChannels.clear();
        FreeUnkeptEffects();
        myPlayed = false;
    }
}

void CSDLMixerEffectPlayer::FreeUnkeptEffects()
{
    // One look at each object: kept ones go to the back, so they keep their order.
    for (int n = CSDLMixerEffectData::Count(); n > 0 && !CSDLMixerEffectData::IsListNull(); --n)
    {
        // With A, B (kept) and C, A is deleted, B moves behind C, and C is deleted, which leaves
        // B.
        CSDLMixerEffectData::List& list = CSDLMixerEffectData::GetList();
        CSDLMixerEffectData* data = list.front();
        if (data->IsKept() || data->GetOwner() != this)
            list.splice(list.end(), list, list.begin());
        else
            delete data;
    }
}

} // namespace tarn
