#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"

#include "tarn/sound/soundfile.h"

#include <memory>
#include <utility>

namespace tarn
{

const char* const CSDLMixerMusicData::kClassName = "CSDLMixerMusicData";
const char* const CSDLMixerMusicData::kKind = "music";

CSDLMixerMusicData::CSDLMixerMusicData(const std::string& file, const void* owner)
    : CSDLMixerSound(this, file, owner)
{
}

CSDLMixerMusicStream* CSDLMixerMusicData::Load(const std::string& file)
{
    // The checked bytes (a WAVE as its normalised copy) reach SDL_mixer, which streams them from memory.
    std::string sound;
    if (!ReadSoundFile(file, "Couldn't open '%s'", SoundLoader::Music, sound))
        return nullptr;
    std::unique_ptr<CSDLMixerMusicStream> music(new CSDLMixerMusicStream(std::move(sound)));
    return music->GetMusic() ? music.release() : nullptr;
}

void CSDLMixerMusicData::Free(CSDLMixerMusicStream* music)
{
    delete music;
}

} // namespace tarn
