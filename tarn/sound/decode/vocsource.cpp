#include "tarn/sound/decode/vocsource.h"

#include "tarn/sound/check/voccheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarn
{

namespace
{

// G.711's expansions to 16 bits.
int FromALaw(std::uint8_t code)
{
    code ^= 0x55;
    const int segment = (code & 0x70) >> 4;
    int value = (code & 0x0F) << 4;
    value += segment == 0 ? 8 : 0x108;
    if (segment > 1)
        value <<= segment - 1;
    return code & 0x80 ? value : -value;
}

int FromMuLaw(std::uint8_t code)
{
    code = static_cast<std::uint8_t>(~code);
    const int value = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return code & 0x80 ? 0x84 - value : value - 0x84;
}

// The frames of the pieces a walk of the blocks gives, read from the memory file as they come.
class CVocSource : public CSoundSource
{
public:
    CVocSource(const CMemoryFile& file, const CVocLayout& layout)
        : CSoundSource(file), myLayout(layout), myWalk(*file.bytes, layout)
    {
        rate = static_cast<int>(layout.rate);
        channels = layout.channels;
        container = SF_FORMAT_VOC;
        Declare(layout.frames);
    }

    long Read(float* frames, long count) override
    {
        const std::size_t frameBytes = static_cast<std::size_t>(FrameBytes(myLayout));
        long given = 0;
        while (given < count)
        {
            if (myLeft == 0)
            {
                if (!myWalk.Next(myPiece, memory.stop))
                    break;
                myLeft = myPiece.frames;
            }
            long n = static_cast<long>(std::min<long long>(count - given, myLeft));
            float* out = frames + given * channels;
            if (myPiece.silent)
                std::fill(out, out + n * channels, 0.0f);
            else
            {
                myRaw.resize(static_cast<std::size_t>(n) * frameBytes);
                if (MemorySeek(static_cast<sf_count_t>(myPiece.at), SEEK_SET, &memory) < 0)
                    break;
                n = static_cast<long>(
                    MemoryRead(myRaw.data(), static_cast<sf_count_t>(myRaw.size()), &memory) /
                    static_cast<sf_count_t>(frameBytes));
                if (n == 0)
                    break;
                Convert(myRaw.data(), static_cast<std::size_t>(n) * channels, out);
                myPiece.at += static_cast<std::uint64_t>(n) * frameBytes;
            }
            myLeft -= n;
            given += n;
        }
        return given;
    }
    std::string Error() const override { return std::string(); }

private:
    void Convert(const std::uint8_t* raw, std::size_t samples, float* out) const
    {
        const float scale = 1.0f / 32768;
        for (std::size_t i = 0; i < samples; ++i)
            switch (myLayout.samples)
            {
            case VocSamples::Unsigned8:
                out[i] = static_cast<float>(raw[i] - 128) * (1.0f / 128);
                break;
            case VocSamples::Signed16:
                out[i] =
                    static_cast<float>(static_cast<std::int16_t>(raw[2 * i] | raw[2 * i + 1] << 8)) * scale;
                break;
            case VocSamples::ALaw:
                out[i] = static_cast<float>(FromALaw(raw[i])) * scale;
                break;
            case VocSamples::MuLaw:
                out[i] = static_cast<float>(FromMuLaw(raw[i])) * scale;
                break;
            }
    }

    CVocLayout myLayout;
    CVocWalk myWalk;
    CVocPiece myPiece;
    long long myLeft = 0; // frames of the piece still to give
    std::vector<std::uint8_t> myRaw;
};

// The source of a file that is no VOC the decoder reads.
class CUnreadableVoc : public CSoundSource
{
public:
    CUnreadableVoc(const CMemoryFile& file, const std::string& why) : CSoundSource(file) { openError = why; }
    long Read(float*, long) override { return 0; }
    std::string Error() const override { return openError; }
};

} // namespace

std::unique_ptr<CSoundSource> MakeVocSource(const CMemoryFile& file, std::string& reason)
{
    CVocLayout layout;
    std::string why;
    switch (ReadVocLayout(*file.bytes, static_cast<std::uint64_t>(file.length), layout, why))
    {
    case VocVerdict::Plays:
        return std::unique_ptr<CSoundSource>(new CVocSource(file, layout));
    case VocVerdict::Unreadable:
        return std::unique_ptr<CSoundSource>(new CUnreadableVoc(file, why));
    case VocVerdict::Refused:
        break;
    }
    reason = why;
    return nullptr;
}

} // namespace tarn
