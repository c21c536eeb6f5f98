#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"

namespace tarn
{

const char* const CSDLMixerEffectData::kClassName = "CSDLMixerEffectData";
const char* const CSDLMixerEffectData::kKind = "effect";

CSDLMixerEffectData::CSDLMixerEffectData(const std::string& file) : CSDLMixerSound(this, file) {}

Mix_Chunk* CSDLMixerEffectData::Load(const std::string& file)
{
    // The load frees the stream; a file that does not open leaves SDL's error about it.
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    return stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

void CSDLMixerEffectData::Free(Mix_Chunk* chunk)
{
    Mix_FreeChunk(chunk);
}

} // namespace tarn
