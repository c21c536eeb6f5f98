// A decoder behind one interface: each library (libsndfile, libvorbisfile, libFLAC, libmpg123) and the
// engine's VOC reader (vocsource.h) is a source of frames over the bytes in memory (memoryfile.h), chosen
// by the file's kind.
//
//     std::unique_ptr<CSoundSource> source = OpenSource(MemoryOver(bytes, nullptr), reason);
//     while (source && source->Read(frames, 4096) > 0) ...   // at source->rate, source->channels
#pragma once

#include "tarn/sound/check/soundkind.h"
#include "tarn/sound/decode/memoryfile.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{

// The most samples a header is taken to declare: more than any bound, and far from overflowing.
const long long kMostDeclaredSamples = 1LL << 62;

// An open decoder: the rate and channels it reads (those of the frames the last read gave: a chained OGG
// and an MP3 of files joined change them between streams), where each channel belongs (libsndfile's
// SF_CHANNEL_MAP_* values, empty where the file does not say), the length its header declares, and its
// frames, interleaved, at the decoder's scale (a 16-bit sample s is s / 32768). Its reads go through its
// memory file, whose stop the decode sets once the header has passed.
class CSoundSource
{
public:
    explicit CSoundSource(const CMemoryFile& file) : memory(file) {}
    virtual ~CSoundSource() {}
    // Up to count frames, of at most kMostSoundChannels channels; 0 at the end or where a frame could not
    // be read.
    virtual long Read(float* frames, long count) = 0;
    // Why the last read gave nothing, "" at a clean end.
    virtual std::string Error() const = 0;

    int rate = 0;
    int channels = 0;
    int container = 0; // libsndfile's major format
    std::vector<int> positions;
    double declaredSeconds = -1;    // -1 where the header declares no length
    long long declaredFrames = -1;  // likewise
    long long declaredSamples = -1; // of every channel, likewise
    std::string openError;          // why the decoder did not open the bytes, "" where it did
    CMemoryFile memory;

protected:
    void Declare(long long frames)
    {
        if (frames < 0 || rate <= 0 || channels <= 0)
            return;
        declaredSeconds = static_cast<double>(frames) / rate;
        declaredFrames = frames;
        declaredSamples = frames > kMostDeclaredSamples / channels ? kMostDeclaredSamples : frames * channels;
    }
};

// The decoder for the file, or null with the reason.
std::unique_ptr<CSoundSource> OpenSource(const CMemoryFile& file, std::string& reason);

} // namespace tarn
