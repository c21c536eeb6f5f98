#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"

#include "tarn/tasks/task_sdl/wavecheck.h"

namespace tarn
{

const char* const CSDLMixerMusicData::kClassName = "CSDLMixerMusicData";
const char* const CSDLMixerMusicData::kKind = "music";

CSDLMixerMusicData::CSDLMixerMusicData(const std::string& file, const void* owner)
    : CSDLMixerSound(this, file, owner)
{
}

Mix_Music* CSDLMixerMusicData::Load(const std::string& file)
{
    // Only a checked WAVE reaches SDL_mixer, which streams it from the file.
    std::string bytes;
    if (!ReadSoundFile(file, "Couldn't open '%s'", bytes))
        return nullptr;
    return Mix_LoadMUS(file.c_str());
}

void CSDLMixerMusicData::Free(Mix_Music* music)
{
    Mix_FreeMusic(music);
}

} // namespace tarn
