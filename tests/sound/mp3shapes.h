// MP3 files of every shape the MP3 tests read, made in memory: frames of zeros by their header, the
// tags around real frames (ID3v2 with or without a footer and of a size that is wrong, ID3v1, APEv2),
// junk before them, files joined or cut, a VBR file without its Xing frame; and mpg123's own decode of a
// file, where the command is installed.
#pragma once

#include "tarn/sound/check/mp3frames.h"
#include "tarn/utils/file/filebytes.h"
#include "tests/sound/soundtestsupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <random>

extern char** environ;

// A frame: its header's last three bytes, a body of zeros to its length.
inline std::string Mp3Frame(unsigned b1, unsigned b2, unsigned b3, std::size_t length)
{
    std::string frame = {'\xFF', static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3)};
    return frame + std::string(length - 4, '\0');
}

inline std::string Times(const std::string& frame, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += frame;
    return out;
}

// An ID3v2 tag of this body (version 3 or 4), its size syncsafe: the body's, or `size` where given; with
// the footer flag, a footer after it.
inline std::string Id3v2(const std::string& body, bool footer = false, int version = 3, long size = -1)
{
    const std::size_t n = size < 0 ? body.size() : static_cast<std::size_t>(size);
    std::string field;
    for (int shift = 21; shift >= 0; shift -= 7)
        field += static_cast<char>((n >> shift) & 0x7F);
    const std::string flags(1, footer ? '\x10' : '\0');
    const std::string head =
        std::string(1, static_cast<char>(version)) + std::string(1, '\0') + flags + field;
    return "ID3" + head + body + (footer ? "3DI" + head : "");
}

// An ID3v1 tag whose title holds sync bytes.
inline std::string Id3v1()
{
    return "TAG" + std::string("\xFF\xFB\x10\x00 a title of sync bytes", 26) + std::string(99, ' ');
}

// An APEv2 tag with its header and footer around an item.
inline std::string Ape(const std::string& item)
{
    const std::uint32_t size = static_cast<std::uint32_t>(item.size() + 32);
    const auto part = [&](std::uint32_t flags)
    {
        return "APETAGEX" + LittleEndian(2000, 4) + LittleEndian(size, 4) + LittleEndian(1, 4) +
               LittleEndian(flags, 4) + std::string(8, '\0');
    };
    return part(0xA0000000u) + item + part(0x80000000u);
}

// Bytes of noise, the same for a seed.
inline std::string Junk(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string junk(n, '\0');
    for (char& c : junk)
        c = static_cast<char>(random() & 0xFF);
    return junk;
}

// Seconds of the tone on the first channel as an MP3 at the rate (libsndfile's encoder writes an Info
// frame first, which gives the encoder's delay and padding), at a constant or a variable bitrate.
inline std::string Mp3Tone(int rate, int channels, double seconds = kToneSeconds, bool variable = false)
{
    SF_VIRTUAL_IO io = {OutLength, OutSeek, OutRead, OutWrite, OutTell};
    MemoryOut out;
    SF_INFO info = SF_INFO();
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (!file)
        return "";
    int mode = SF_BITRATE_MODE_VARIABLE;
    if (variable)
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
    const std::vector<float> frames = Tone(rate, channels, 0, seconds);
    const sf_count_t count = static_cast<sf_count_t>(frames.size() / channels);
    const bool written = sf_writef_float(file, frames.data(), count) == count;
    return sf_close(file) == 0 && written ? out.bytes : "";
}

// The MP3 without its first frame (the Info or Xing frame): the next header at which the rest walks as
// whole frames to the end.
inline std::string WithoutFirstFrame(const std::string& mp3)
{
    tarn::CMp3Frames all;
    std::string reason;
    if (!tarn::WalkMp3Frames(mp3, all, reason))
        return "";
    for (std::size_t at = mp3.find('\xFF', all.begin + 4); at != std::string::npos;
         at = mp3.find('\xFF', at + 1))
    {
        tarn::CMp3Frames rest;
        if (tarn::WalkMp3Frames(mp3.substr(at), rest, reason) && rest.count + 1 == all.count)
            return mp3.substr(at);
    }
    return "";
}

// Whether the mpg123 command is installed.
inline bool HasMpg123()
{
    return access("/usr/bin/mpg123", X_OK) == 0;
}

// The 16-bit frames mpg123 decodes the file to (its -w WAVE), its rate and channels; false where it
// writes none.
inline bool Mpg123Decode(const std::string& file, std::vector<Sint16>& frames, int& rate, int& channels)
{
    const std::string wave = file + ".mpg123.wav";
    std::remove(wave.c_str());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"mpg123", "-q", "-w", wave, file};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, "/usr/bin/mpg123", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid)
        return false;
    const std::string bytes = ReadFile(wave);
    if (!HasText(bytes, 0, "RIFF") || !HasText(bytes, 12, "fmt "))
        return false;
    channels = static_cast<int>(Le(bytes, 22, 2));
    rate = static_cast<int>(Le(bytes, 24, 4));
    std::size_t at = 12;
    while (Has(bytes, at, 8) && !HasText(bytes, at, "data"))
        at += 8 + Le(bytes, at + 4, 4);
    if (!Has(bytes, at, 8))
        return false;
    const std::size_t size = std::min<std::size_t>(Le(bytes, at + 4, 4), bytes.size() - at - 8);
    frames.resize(size / 2);
    std::memcpy(frames.data(), bytes.data() + at + 8, frames.size() * 2);
    return !frames.empty();
}
