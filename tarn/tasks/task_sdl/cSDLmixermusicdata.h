// CSDLMixerMusicData: one music track, the checked bytes of its file (ReadSoundFile, soundfile.h) that
// SDL_mixer streams from memory (CSDLMixerMusicStream), found by file name among its player's (see
// CSDLMixerSound). The music player owns the objects: it deletes replaced music that is not kept, and
// all of its own when it goes.
#pragma once

#include "tarn/tasks/task_sdl/cSDLmixermusicstream.h"
#include "tarn/tasks/task_sdl/cSDLmixersound.h"

namespace tarn
{

class CSDLMixerMusicData : public CSDLMixerSound<CSDLMixerMusicData, CSDLMixerMusicStream>
{
public:
    // Loads the file for the owner, the player that will delete it.
    CSDLMixerMusicData(const std::string& file, const void* owner);

    static const char* const kClassName;
    static const char* const kKind;
    static CSDLMixerMusicStream* Load(const std::string& file);
    static void Free(CSDLMixerMusicStream* music);
};

} // namespace tarn
