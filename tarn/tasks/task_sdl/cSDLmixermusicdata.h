// CSDLMixerMusicData: one music track loaded with Mix_LoadMUS from a checked WAVE file (wavecheck.h),
// found by file name among its player's (see CSDLMixerSound). The music player owns the objects: it
// deletes replaced music that is not kept, and all of its own when it goes.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixersound.h"

#include <SDL_mixer.h>

namespace tarn
{

class CSDLMixerMusicData : public CSDLMixerSound<CSDLMixerMusicData, Mix_Music>
{
public:
    // Loads the file for the owner, the player that will delete it.
    CSDLMixerMusicData(const std::string& file, const void* owner);

    static const char* const kClassName;
    static const char* const kKind;
    static Mix_Music* Load(const std::string& file);
    static void Free(Mix_Music* music);
};

} // namespace tarn
