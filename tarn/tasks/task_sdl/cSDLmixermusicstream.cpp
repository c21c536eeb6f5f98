/*
 * Builds the bytes, the stream and the music in their declaration order, each from the one before,
 * and releases the music before its stream.
 */
#include "tarn/tasks/task_sdl/cSDLmixermusicstream.h"

#include <utility>

namespace tarn
{

CSDLMixerMusicStream::CSDLMixerMusicStream(std::string bytes)
    : myBytes(std::move(bytes)),
      myStream(SDL_RWFromConstMem(myBytes.data(), static_cast<int>(myBytes.size()))),
      myMusic(myStream ? Mix_LoadMUS_RW(myStream) : nullptr)
{
}

CSDLMixerMusicStream::~CSDLMixerMusicStream()
{
    if (myMusic)
        Mix_FreeMusic(myMusic);
    if (myStream)
        SDL_RWclose(myStream);
}

} // namespace tarn
