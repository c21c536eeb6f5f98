#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"

namespace tarn
{

const char* const CSDLMixerMusicData::kClassName = "CSDLMixerMusicData";
const char* const CSDLMixerMusicData::kKind = "music";

CSDLMixerMusicData::CSDLMixerMusicData(const std::string& file) : CSDLMixerSound(this, file) {}

Mix_Music* CSDLMixerMusicData::Load(const std::string& file)
{
    return Mix_LoadMUS(file.c_str());
}

void CSDLMixerMusicData::Free(Mix_Music* music)
{
    Mix_FreeMusic(music);
}

} // namespace tarn
