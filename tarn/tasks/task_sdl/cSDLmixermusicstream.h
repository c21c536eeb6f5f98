// CSDLMixerMusicStream: music that SDL_mixer streams from memory while it plays. It holds the bytes (as
// ReadSoundFile gives them, soundfile.h), the stream over them and the music loaded from that stream;
// the mixer reads the stream until the music is freed and never closes it (Mix_LoadMUS_RW leaves that
// to its caller). The destructor frees the music, then closes the stream, once.
//
//     CSDLMixerMusicStream track(wave);
//     if (track.GetMusic()) Mix_PlayMusic(track.GetMusic(), 0);   // else SDL's error says why
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace tarn
{

class CSDLMixerMusicStream
{
public:
    explicit CSDLMixerMusicStream(std::string bytes);
    ~CSDLMixerMusicStream();
    CSDLMixerMusicStream(const CSDLMixerMusicStream&) = delete;
    CSDLMixerMusicStream& operator=(const CSDLMixerMusicStream&) = delete;

    // Null when SDL_mixer did not take the bytes.
    Mix_Music* GetMusic() const { return myMusic; }

private:
    const std::string myBytes;
    SDL_RWops* myStream;
    Mix_Music* myMusic;
};

} // namespace tarn
