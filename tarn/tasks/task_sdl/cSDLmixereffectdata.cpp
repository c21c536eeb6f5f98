#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"

#include "tarn/sound/soundfile.h"

namespace tarn
{

const char* const CSDLMixerEffectData::kClassName = "CSDLMixerEffectData";
const char* const CSDLMixerEffectData::kKind = "effect";

CSDLMixerEffectData::CSDLMixerEffectData(const std::string& file, const void* owner)
    : CSDLMixerSound(this, file, owner)
{
}

Mix_Chunk* CSDLMixerEffectData::Load(const std::string& file)
{
    // The checked bytes reach SDL_mixer from memory (a WAVE as its normalised copy); the load frees the
    // stream and keeps samples of its own. A file that does not load leaves SDL's error about it.
    std::string sound;
    if (!ReadSoundFile(file, "Couldn't open %s", SoundLoader::Effect, sound))
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(sound.data(), static_cast<int>(sound.size()));
    return stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

void CSDLMixerEffectData::Free(Mix_Chunk* chunk)
{
    Mix_FreeChunk(chunk);
}

} // namespace tarn
