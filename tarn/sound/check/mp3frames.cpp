#include "tarn/sound/check/mp3frames.h"

#include "tarn/utils/file/filebytes.h"

#include <algorithm>
#include <cstdint>

namespace tarn
{

namespace
{

// Bitrates in kbit/s by bitrate index: MPEG-1 layers I-III, then MPEG-2 and 2.5 layers I-III. Index 0 is
// free format, 15 is not allowed.
const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                  {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                  {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                 {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

// Rates by rate index (3 is not allowed): MPEG-1, 2, 2.5.
const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

const std::size_t kId3v2Header = 10;
const std::size_t kId3v1Size = 128;
const std::size_t kApeFooter = 32;
// libmpg123 skips this much junk before the first frame (after the ID3v2 tags at the start).
const std::size_t kMostLeadingJunk = 65536;
// Frame headers in a row that tell MPEG audio after junk: two (a frame the next confirms, as libmpg123
// asks) turn up in about one in 600 runs of 64 KiB of noise, three in none of 20,000.
const int kFramesAfterJunk = 3;
// Where the header after a free-format frame is looked for: past the longest frame libmpg123 reads.
const std::size_t kMostFreeFormatFrame = 4096;

// Eleven bits set: the sync word every frame header begins with, which libmad hunts for.
bool IsSync(const std::string& bytes, std::size_t at)
{
    return at + 1 < bytes.size() && Byte(bytes, at) == 0xFF && (Byte(bytes, at + 1) & 0xE0) == 0xE0;
}

struct CHeader
{
    int version = 0;
    int layer = 0;
    int rate = 0;
    int channels = 0;
    int samples = 0;
    std::size_t length = 0;
};

// The frame header at `at`: null with the header, else what is wrong with it. With `free` set, a header
// of free format (no bitrate) is taken too, its length 0.
const char* ReadHeader(const std::string& bytes, std::size_t at, CHeader& header, bool free = false)
{
    if (!Has(bytes, at, 4) || !IsSync(bytes, at))
        return "no frame header";
    const unsigned b1 = Byte(bytes, at + 1);
    const unsigned b2 = Byte(bytes, at + 2);
    const unsigned versionBits = (b1 >> 3) & 3;
    const unsigned layerBits = (b1 >> 1) & 3;
    const unsigned bitrateIndex = b2 >> 4;
    const unsigned rateIndex = (b2 >> 2) & 3;
    if (versionBits == 1)
        return "a reserved version";
    if (layerBits == 0)
        return "a reserved layer";
    if (bitrateIndex == 15)
        return "a bitrate index of 15";
    if (rateIndex == 3)
        return "a rate index of 3";
    if (bitrateIndex == 0 && !free)
        return "free format";
    const int table = versionBits == 3 ? 0 : 1;
    header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header.layer = 4 - static_cast<int>(layerBits);
    header.rate = kRates[versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2][rateIndex];
    header.channels = (Byte(bytes, at + 3) >> 6) == 3 ? 1 : 2;
    const std::size_t bitrate =
        1000u * static_cast<std::size_t>(kBitrates[table][header.layer - 1][bitrateIndex]);
    const std::size_t padding = (b2 >> 1) & 1;
    const std::size_t rate = static_cast<std::size_t>(header.rate);
    if (header.layer == 1)
    {
        header.samples = 384;
        header.length = (12 * bitrate / rate + padding) * 4;
    }
    else
    {
        const bool half = header.layer == 3 && header.version != 1; // MPEG-2 and 2.5 layer III
        header.samples = half ? 576 : 1152;
        header.length = (half ? 72 : 144) * bitrate / rate + padding;
    }
    if (bitrateIndex == 0)
        header.length = 0;
    return nullptr;
}

bool SameFormat(const CHeader& a, const CMp3Frames& b)
{
    return a.version == b.version && a.layer == b.layer && a.rate == b.rate && a.channels == b.channels;
}

std::string FormatText(int version, int layer, int rate, int channels)
{
    static const char* const kLayers[] = {"I", "II", "III"};
    return std::string(version == 25  ? "MPEG-2.5"
                       : version == 2 ? "MPEG-2"
                                      : "MPEG-1") +
           " layer " + kLayers[layer - 1] + ", " + std::to_string(rate) + " Hz " +
           (channels == 1 ? "mono" : "stereo");
}

std::string At(std::size_t at)
{
    return " at byte " + std::to_string(at);
}

// The end of the ID3v2 tags at the start and of the zero bytes after them; false where one is damaged
// or runs past the end.
bool SkipId3v2(const std::string& bytes, std::size_t& at, std::string& reason)
{
    while (HasText(bytes, at, "ID3"))
    {
        if (at + kId3v2Header > bytes.size())
            return reason = "An ID3v2 tag cut in its header" + At(at), false;
        std::size_t size = 0;
        for (std::size_t i = 6; i < 10; ++i)
        {
            if (Byte(bytes, at + i) & 0x80)
                return reason = "An ID3v2 tag of a damaged size" + At(at), false;
            size = size << 7 | Byte(bytes, at + i);
        }
        const std::size_t footer = (Byte(bytes, at + 5) & 0x10) ? kId3v2Header : 0;
        if (size + footer > bytes.size() - at - kId3v2Header)
            return reason = "An ID3v2 tag that runs past the end" + At(at), false;
        at += kId3v2Header + size + footer;
        while (at < bytes.size() && bytes[at] == '\0')
            ++at;
    }
    return true;
}

// The end of the bytes before the ID3v1 and APEv2 tags at the end (none before `begin`).
std::size_t BeforeEndTags(const std::string& bytes, std::size_t begin)
{
    std::size_t end = bytes.size();
    for (bool found = true; found;)
    {
        found = false;
        if (end >= begin + kId3v1Size && HasText(bytes, end - kId3v1Size, "TAG"))
        {
            end -= kId3v1Size;
            found = true;
        }
        if (end >= begin + kApeFooter && HasText(bytes, end - kApeFooter, "APETAGEX"))
        {
            const std::uint64_t size = Le(bytes, end - kApeFooter + 12, 4);
            const bool header = (Le(bytes, end - kApeFooter + 20, 4) & 0x80000000u) != 0;
            const std::uint64_t whole = size + (header ? kApeFooter : 0);
            if (size >= kApeFooter && whole <= end - begin)
            {
                end -= static_cast<std::size_t>(whole);
                found = true;
            }
        }
    }
    return end;
}

// Whether `count` frame headers of one version, layer and rate follow each other from `at`, each where
// the one before ends; after a header of free format, the next is the first like it within the longest
// free-format frame.
bool FramesInARow(const std::string& bytes, std::size_t at, int count)
{
    CHeader first;
    if (ReadHeader(bytes, at, first, true))
        return false;
    CHeader header = first;
    for (int n = 1; n < count; ++n)
    {
        std::size_t next = at + header.length;
        if (header.length == 0)
        {
            const std::size_t last = std::min(bytes.size(), at + kMostFreeFormatFrame);
            for (next = at + 4; next + 3 <= last; ++next)
                if (Byte(bytes, next) == 0xFF && Byte(bytes, next + 1) == Byte(bytes, at + 1) &&
                    (Byte(bytes, next + 2) & 0xFC) == (Byte(bytes, at + 2) & 0xFC))
                    break;
            if (next + 3 > last)
                return false;
        }
        if (ReadHeader(bytes, next, header, true) || header.version != first.version ||
            header.layer != first.layer || header.rate != first.rate)
            return false;
        at = next;
    }
    return true;
}

bool HasSync(const std::string& bytes, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i + 1 < to; ++i)
        if (IsSync(bytes, i))
            return true;
    return false;
}

} // namespace

bool SdlTakesForMp3(const std::string& bytes)
{
    if (bytes.size() < kMp3KindBytes)
        return false;
    if (HasText(bytes, 0, "ID3"))
        return true;
    if (Byte(bytes, 0) != 0xFF)
        return false;
    const unsigned b1 = Byte(bytes, 1);
    const unsigned b2 = Byte(bytes, 2);
    return (b1 & 0xF0) == 0xF0 && (b2 & 0xF0) != 0 && (b2 & 0xF0) != 0xF0 && (b2 & 0x0C) != 0x0C &&
           (b1 & 0x06) != 0;
}

bool IsMp3Content(const std::string& bytes)
{
    CHeader header;
    if (HasText(bytes, 0, "ID3") || SdlTakesForMp3(bytes) || !ReadHeader(bytes, 0, header, true))
        return true;
    const std::size_t last = std::min(bytes.size(), kMostLeadingJunk);
    for (std::size_t at = 1; at < last; ++at)
        if (IsSync(bytes, at) && FramesInARow(bytes, at, kFramesAfterJunk))
            return true;
    return false;
}

std::size_t Id3v2End(const std::string& bytes)
{
    std::size_t at = 0;
    std::string ignored;
    return SkipId3v2(bytes, at, ignored) ? at : 0;
}

bool WalkMp3Frames(const std::string& bytes, CMp3Frames& frames, std::string& reason)
{
    frames = CMp3Frames();
    std::size_t at = 0;
    if (!SkipId3v2(bytes, at, reason))
        return false;
    frames.begin = at;
    const std::size_t last = BeforeEndTags(bytes, at);
    CHeader header;
    const char* problem = nullptr;
    while (at < last && !(problem = ReadHeader(bytes, at, header)))
    {
        if (frames.count == 0)
        {
            frames.version = header.version;
            frames.layer = header.layer;
            frames.rate = header.rate;
            frames.channels = header.channels;
            frames.samples = header.samples;
        }
        else if (!SameFormat(header, frames))
        {
            reason = "An MPEG audio frame of " +
                     FormatText(header.version, header.layer, header.rate, header.channels) + At(at) +
                     " after frames of " +
                     FormatText(frames.version, frames.layer, frames.rate, frames.channels);
            return false;
        }
        if (header.length > last - at)
            break; // cut by the end
        at += header.length;
        ++frames.count;
    }
    frames.end = at;
    // What follows the whole frames: nothing, a cut frame, or bytes in which libmad finds no frame.
    if (problem && at + 4 <= last && HasSync(bytes, at, last))
    {
        reason = std::string(frames.count ? "Bytes after MPEG audio frames" : "No MPEG audio frame") +
                 At(at) + ": " + problem;
        return false;
    }
    if (frames.count < 2)
    {
        reason = frames.count ? "One whole MPEG audio frame alone" : "No whole MPEG audio frame";
        return false;
    }
    return true;
}

} // namespace tarn
