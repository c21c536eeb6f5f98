// CSDLMixerEffectData: one sound effect loaded with Mix_LoadWAV_RW, shared by file name (see
// CSDLMixerSound). The effect player owns the objects: it deletes the ones not kept once every channel
// is quiet, and every object when it goes.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixersound.h"

#include <SDL_mixer.h>

namespace tarn
{

class CSDLMixerEffectData : public CSDLMixerSound<CSDLMixerEffectData, Mix_Chunk>
{
public:
    explicit CSDLMixerEffectData(const std::string& file);

    static const char* const kClassName;
    static const char* const kKind;
    static Mix_Chunk* Load(const std::string& file);
    static void Free(Mix_Chunk* chunk);
};

} // namespace tarn
