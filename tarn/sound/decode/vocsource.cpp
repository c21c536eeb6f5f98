/*
 * VOC files are decoded here without a library. ReadVocLayout judges the file first, and the
 * verdict gives a playing source, one that only carries an error, or null with the reason. The
 * playing source takes pieces one by one from its walk: Read writes zeros for silent ones and
 * sends the others through ReadSamples and Convert. A frame split between two pieces waits in
 * myRaw for its remaining bytes.
 */
#include "tarn/sound/decode/vocsource.h"

#include "tarn/sound/decode/vocwalk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn
{

namespace
{

// G.711's expansions to 16 bits.
int FromALaw(std::uint8_t code)
{
    // A-law is stored with alternate bits flipped, which this undoes; a set top bit then means
    // positive. Code 0xAA becomes 0xFF: segment 7, (240 + 264) << 6 = 32256.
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
    // Mu-law is stored inverted, with a bias of 0x84 that comes off after the shift. Code 0x00
    // becomes 0xFF: (120 + 132) << 7 = 32256, so the result is 132 - 32256 = -32124; code 0xFF
    // gives 0.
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
        long given = 0;
        while (given < count)
        {
            // The walk moves on only when the piece has neither bytes nor silent frames left, so a
            // piece can last over several reads.
            if (myPiece.bytes == 0 && myPiece.frames == 0 && !myWalk.Next(myPiece, memory.stop))
                break;
            float* out = frames + given * channels;
            if (myPiece.silent)
            {
                // A silence longer than the room left is cut and goes on in the next read: 10000
                // frames asked for 4096 at a time come as 4096, 4096 and 1808.
                const long n = static_cast<long>(std::min<long long>(count - given, myPiece.frames));
                std::fill(out, out + n * channels, 0.0f);
                myPiece.frames -= n;
                given += n;
            }
            else
            {
                long n = 0;
                const bool whole = ReadSamples(count - given, out, n);
                given += n;
                // Whole frames read before the shortfall are already counted and still given.
                if (!whole)
                    break;
            }
        }
        return given;
    }
    std::string Error() const override { return std::string(); }

private:
    // Up to `count` whole frames of the stream into `n`: the part of a frame the last piece left, then the
    // bytes of this one; false where the memory file gave fewer bytes than asked (a stop).
    bool ReadSamples(long count, float* out, long& n)
    {
        const std::size_t frameBytes = static_cast<std::size_t>(FrameBytes(myLayout));
        const std::size_t held = myRaw.size();
        // Less than one frame is ever held between calls and count is at least 1, so the
        // subtraction cannot wrap. With frames of 4 bytes, 3 held and a count of 4096, at most
        // 16381 bytes are asked for, and the result never exceeds count frames.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(myPiece.bytes, static_cast<std::uint64_t>(count) * frameBytes - held));
        myRaw.resize(held + want);
        sf_count_t got = 0;
        if (MemorySeek(static_cast<sf_count_t>(myPiece.at), SEEK_SET, &memory) >= 0)
            got = MemoryRead(myRaw.data() + held, static_cast<sf_count_t>(want), &memory);
        myRaw.resize(held + static_cast<std::size_t>(got));
        myPiece.at += static_cast<std::uint64_t>(got);
        myPiece.bytes -= static_cast<std::uint64_t>(got);
        // A piece too short to complete a frame gives 0 here, and Read goes on to the next piece.
        n = static_cast<long>(myRaw.size() / frameBytes);
        Convert(myRaw.data(), static_cast<std::size_t>(n) * channels, out);
        myRaw.erase(myRaw.begin(), myRaw.begin() + static_cast<std::ptrdiff_t>(n * frameBytes));
        return static_cast<std::size_t>(got) == want;
    }

    void Convert(const std::uint8_t* raw, std::size_t samples, float* out) const
    {
        const float scale = 1.0f / 32768;
        for (std::size_t i = 0; i < samples; ++i)
            switch (myLayout.samples)
            {
            case VocSamples::Unsigned8:
                // The midpoint 128 is silence: 0 gives -1.0 and 255 gives 127 / 128.
                out[i] = static_cast<float>(raw[i] - 128) * (1.0f / 128);
                break;
            case VocSamples::Signed16:
                // The low byte comes first, and the cast to 16 bits restores the sign: bytes 0x00
                // 0x80 make -32768, so -1.0.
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
    CVocPiece myPiece;               // what is left of the piece
    std::vector<std::uint8_t> myRaw; // the part of a frame the last piece left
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
    // This reason travels in openError, so OpenSource words it like any other decoder's failure; a
    // refused file's reason goes out as it stands, with null.
    case VocVerdict::Unreadable:
        return std::unique_ptr<CSoundSource>(new CUnreadableVoc(file, why));
    case VocVerdict::Refused:
        break;
    }
    reason = why;
    return nullptr;
}

} // namespace tarn
