// CSDLMixerMusicData: one music track loaded with Mix_LoadMUS, shared by file name (see
// CSDLMixerSound). The music player owns the objects: it deletes replaced music that is not kept and
// every object when it goes.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixersound.h"

#include <SDL_mixer.h>

namespace tarn
{

class CSDLMixerMusicData : public CSDLMixerSound<CSDLMixerMusicData, Mix_Music>
{
public:
    explicit CSDLMixerMusicData(const std::string& file);

    static const char* const kClassName;
    static const char* const kKind;
    static Mix_Music* Load(const std::string& file);
    static void Free(Mix_Music* music);
};

} // namespace tarn
