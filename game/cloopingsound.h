// CLoopingSound: a WAV file played in an endless loop straight through SDL_mixer, on the device the
// audio task opened, until stopped. The drum roll uses one (gamesounds.h).
//
//     CLoopingSound loop("data/sfx/drumroll_loop_02.wav");
//     loop.Play();   // loads the chunk on first use; the first free channel, or -1
//     loop.Play();   // while it loops: the same channel, nothing new starts
//     loop.Stop();   // halts that channel
//
// The chunk loads as the audio task's effects do (CSDLMixerEffectData::LoadOrReport): a file the
// effect player refuses is refused with its lines and the loop stays silent. Play and halt go through
// the ISDLMixer seam, and so do the questions what a channel plays and what device is open. Without an
// open device (also once the audio task has closed it) or a chunk nothing is asked of the mixer. The
// chunk is converted for the device open at its load and stays while the device keeps that rate,
// sample format and channel count; a Play on a device opened again with others (the audio task stopped
// and started with other parameters) frees it and loads the file anew. The object's destruction frees
// the chunk (at exit for a static one, when it only frees memory).
#pragma once

#include "tarn/tasks/task_sdl/iSDLmixer.h"

#include <string>

namespace tarn
{

class CLoopingSound
{
public:
    explicit CLoopingSound(const std::string& file);
    ~CLoopingSound();
    CLoopingSound(const CLoopingSound&) = delete;
    CLoopingSound& operator=(const CLoopingSound&) = delete;

    // The channel it plays on, or -1 when the file cannot be loaded or no channel is free. While the
    // loop still plays on the channel of the last Play, that channel.
    int Play();
    // Halts the channel Play obtained and forgets it; nothing when there is none. Once the device has
    // closed it only forgets it.
    void Stop();

    // The channel of the last Play still plays this loop, as the mixer seam says.
    bool IsPlaying() const;
    int GetChannel() const { return myChannel; }
    bool IsLoaded() const { return myChunk != nullptr; }
    const std::string& GetFile() const { return myFile; }

private:
    Mix_Chunk* myChunk;
    // The device the chunk was converted for.
    MixerSpec myDevice;
    int myChannel;
    std::string myFile;
};

} // namespace tarn
