#include "game/cloopingsound.h"

#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"

namespace tarn
{

CLoopingSound::CLoopingSound(const std::string& file)
    : myChunk(nullptr), myDevice{0, 0, 0}, myChannel(-1), myFile(file)
{
}

CLoopingSound::~CLoopingSound()
{
    if (myChunk)
        CSDLMixerEffectData::Free(myChunk);
}

int CLoopingSound::Play()
{
    // Without an open device the loop stays silent, as the effects do while no audio task runs.
    if (!IsMixerOpen())
    {
        myChannel = -1;
        return -1;
    }
    // Still looping: a second loop would leave this one on a channel nothing halts.
    if (IsPlaying())
        return myChannel;
    // Converted for another device, the samples would play at the wrong pitch or as noise.
    const MixerSpec device = QueryMixerSpec();
    if (myChunk && device != myDevice)
    {
        CSDLMixerEffectData::Free(myChunk);
        myChunk = nullptr;
    }
    // Read, checked and normalised as every effect, refused with the same lines.
    if (!myChunk)
    {
        myChunk = CSDLMixerEffectData::LoadOrReport(myFile);
        myDevice = device;
    }
    if (!myChunk)
        return -1;
    // The first free channel, looping endlessly, no time limit.
    myChannel = GetSDLMixer()->PlayChannelTimed(-1, myChunk, -1, -1);
    return myChannel;
}

void CLoopingSound::Stop()
{
    if (myChannel == -1)
        return;
    // A closed device halted every channel.
    if (IsMixerOpen())
        GetSDLMixer()->HaltChannel(myChannel);
    // The channel may play another sound next: a second Stop must not halt that.
    myChannel = -1;
}

bool CLoopingSound::IsPlaying() const
{
    return myChunk && myChannel != -1 && IsMixerOpen() && PlaysChunk(myChannel, myChunk);
}

} // namespace tarn
