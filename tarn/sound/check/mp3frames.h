// The frames of an MPEG audio file (layers I-III, MPEG-1, 2 and 2.5) in one walk, for the route of MP3
// music (soundroute.cpp). SDL_mixer's MP3 reader (over libmad) builds its conversion from the first frame
// it decodes and converts every later frame with it, in place, in a buffer of 8192 bytes: a later frame
// of more samples or channels, or a conversion that grows a frame past the buffer, writes past it. Where
// libmad loses the frames' sync (junk, a damaged header, a tag) it hunts for the next sync word, and may
// take one inside the data for a frame of any format. So the walk accepts only frames that follow each
// other from the first to the last, every one of the first one's version, layer, rate and channels, of a
// bitrate of the tables (no free format), with nothing after them but tags, a cut frame or bytes with no
// sync word; the reader is given the whole frames alone (no tag before or after them).
//
//     CMp3Frames frames;
//     std::string reason;
//     if (SdlTakesForMp3(bytes) && WalkMp3Frames(bytes, frames, reason)) ...   // bytes[begin, end)
#pragma once

#include <cstddef>
#include <string>

namespace tarn
{

// The whole frames of an MPEG audio file, of one format.
struct CMp3Frames
{
    std::size_t begin = 0; // the first frame, after the ID3v2 tags
    std::size_t end = 0;   // the end of the last whole frame
    std::size_t count = 0;
    int version = 0; // 1, 2, or 25 for MPEG-2.5
    int layer = 0;   // 1 to 3
    int rate = 0;    // Hz
    int channels = 0;
    int samples = 0; // per channel, in each frame
};

// The bytes SDL_mixer's music loader reads to tell a file's kind.
const std::size_t kMp3KindBytes = 12;

// Whether SDL_mixer's music loader takes the bytes for MP3, by their first kMp3KindBytes (fewer it takes
// for nothing): "ID3", or the header of a frame of MPEG-1 or 2 (not 2.5) with a bitrate of the tables and
// a rate.
bool SdlTakesForMp3(const std::string& bytes);

// Whether the bytes are MPEG audio for libmpg123, which skips the tags and up to 64 KiB of junk before
// the first frame: they begin with an ID3v2 tag (whatever its size says) or a frame header (of any
// version, layer and bitrate, free format too; SDL_mixer's loader takes some for MP3), or three frames in
// a row begin within their first 64 KiB.
bool IsMp3Content(const std::string& bytes);

// The end of the whole ID3v2 tags at the start and the zero bytes after them; 0 where there is none or
// one is damaged.
std::size_t Id3v2End(const std::string& bytes);

// Walks the frames from the end of the ID3v2 tags at the start. True with the frames where they are
// whole frames of one format, at least two (libmad plays a first frame only where a second follows),
// and nothing follows but an ID3v1 or APEv2 tag, a cut frame of that format or bytes with no sync word;
// else false with the reason.
bool WalkMp3Frames(const std::string& bytes, CMp3Frames& frames, std::string& reason);

} // namespace tarn
