// CSDLMixerEffectData: one sound effect loaded with Mix_LoadWAV_RW from the checked bytes of its file
// (ReadSoundFile, soundfile.h), found by file name among its player's (see CSDLMixerSound). The effect
// player owns the objects: it deletes the ones not kept once every channel is quiet, and all of its own
// when it goes. The game's drum-roll loop loads its chunk the same way (LoadOrReport) and frees it itself.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixersound.h"

#include <SDL_mixer.h>

namespace tarn
{

class CSDLMixerEffectData : public CSDLMixerSound<CSDLMixerEffectData, Mix_Chunk>
{
public:
    // Loads the file for the owner, the player that will delete it.
    CSDLMixerEffectData(const std::string& file, const void* owner);

    static const char* const kClassName;
    static const char* const kKind;
    static Mix_Chunk* Load(const std::string& file);
    static void Free(Mix_Chunk* chunk);
};

} // namespace tarn
