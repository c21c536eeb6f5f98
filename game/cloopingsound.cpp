#include "game/cloopingsound.h"

#include "tarn/tasks/task_sdl/iSDLmixer.h"

#include <SDL_mixer.h>

namespace tarn
{

CLoopingSound::CLoopingSound(const std::string& file) : myChunk(nullptr), myChannel(-1), myFile(file) {}

CLoopingSound::~CLoopingSound()
{
    if (myChunk)
        Mix_FreeChunk(myChunk);
}

int CLoopingSound::Play()
{
    if (!myChunk)
    {
        SDL_RWops* stream = SDL_RWFromFile(myFile.c_str(), "rb");
        if (stream)
            myChunk = Mix_LoadWAV_RW(stream, 1); // frees the stream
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
    GetSDLMixer()->HaltChannel(myChannel);
    // The channel may play another sound next: a second Stop must not halt that.
    myChannel = -1;
}

} // namespace tarn
