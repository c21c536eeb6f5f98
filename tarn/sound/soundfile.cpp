#include "tarn/sound/soundfile.h"

#include "tarn/platform/sdl/heldevents.h"
#include "tarn/sound/check/wavecheck.h"
#include "tarn/sound/decode/sounddecoder.h"
#include "tarn/sound/soundroute.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/utils/file/regularfile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <new>
#include <utility>

namespace tarn
{

namespace
{

const std::size_t kLargestSoundFile = 256u * 1024 * 1024;
// Decoded samples at the device's format are bounded like the file.
const std::size_t kLargestDecodedSound = kLargestSoundFile;

bool Fail(const char* format, const std::string& file)
{
    SDL_SetError(format, file.c_str());
    return false;
}

// Whether a quit was asked for since the program began: a signal (noted, or taken by a pass of the
// main loop), a window closed (SDL's quit event, held for the event task, or taken by it), or a
// script's quit. Every load asks here, which holds the events that came meanwhile (heldevents.h).
bool QuitAsked()
{
    if (CKernel::QuitSignalled() || (CKernel::HasInstance() && CKernel::GetSingletonPtr()->QuitRequested()))
        return true;
    return HoldEvents();
}

const char* const kStoppedReason = "Decoding stopped by a quit";

// The sound decoded for the device as a WAVE (sounddecoder.h), stopped by a quit; a WAVE libsndfile
// does not open is decoded from the copy NormalizeWave makes, as SDL's readers took it.
bool Decode(const std::string& bytes, SoundKind kind, const CSoundDevice& device, const std::string& file,
            std::string& sound)
{
    const CDecodeLimits limits = {kLargestDecodedSound, QuitAsked};
    std::string reason = kStoppedReason;
    bool opened = false;
    if (!QuitAsked() && DecodeToWave(bytes, device, limits, sound, reason, &opened))
        return true;
    std::string copy;
    std::string ignored;
    if (!opened && kind == SoundKind::Wave && reason != kStoppedReason &&
        NormalizeWave(bytes, 0, copy, SoundLoader::Effect) &&
        DecodeToWave(copy, device, limits, sound, ignored))
        return true;
    SDL_SetError("%s: %s", reason.c_str(), file.c_str());
    return false;
}

// Reads the file a piece at a time, stopped by a quit; one that will be decoded is refused by its
// header's length before the rest is read. False with SDL's error set.
bool ReadSound(const std::string& file, const char* missingError, SoundLoader loader,
               const CSoundDevice& device, std::string& bytes)
{
    std::string reason;
    CReadQuestions questions;
    questions.stopped = QuitAsked;
    questions.refused = [&](const std::string& first, std::uint64_t size)
    {
        return AlwaysDecoded(first, SoundKindOf(first), loader) &&
               HeaderRefuses(first, size, device, kLargestDecodedSound, reason);
    };
    switch (PosixReadRegularFile(file, bytes, kLargestSoundFile, questions))
    {
    case ReadResult::Ok:
        return true;
    case ReadResult::Missing:
        return Fail(missingError, file);
    case ReadResult::NotRegular:
        return Fail("Not a regular file: %s", file);
    case ReadResult::TooLarge:
        return Fail("Sound file too large: %s", file);
    case ReadResult::ReadFailed:
        return Fail("Could not read file: %s", file);
    case ReadResult::Stopped:
        reason = kStoppedReason;
        break;
    case ReadResult::Refused:
        break;
    }
    SDL_SetError("%s: %s", reason.c_str(), file.c_str());
    return false;
}

bool ReadSoundFileOrThrow(const std::string& file, const char* missingError, SoundLoader loader,
                          std::string& sound)
{
    sound.clear();
    CSoundDevice device;
    Uint16 format = 0;
    if (Mix_QuerySpec(&device.rate, &format, &device.channels) == 0)
        return Fail("Audio device hasn't been opened", file);
    device.format = format;
    std::string bytes;
    if (!ReadSound(file, missingError, loader, device, bytes))
        return false;
    // Another kind after an ID3v2 tag is read as that kind: SDL_mixer would take the tag for MP3, and
    // libsndfile's OGG reader, which reads on after it, leaks on damaged Vorbis headers.
    bytes.erase(0, TagsBeforeAnotherKind(bytes));
    const SoundKind kind = SoundKindOf(bytes);
    if (loader == SoundLoader::Effect)
    {
        if (kind == SoundKind::Mp3)
            return Fail("MP3 plays as music only, not as an effect: %s", file);
        if (kind != SoundKind::None)
            return Decode(bytes, kind, device, file, sound);
        sound = std::move(bytes);
        return true;
    }
    // SDL_mixer's FLAC music reader writes past its buffers on damaged frames and hangs on a total of 0.
    if (MusicStreams(bytes, kind, device, QuitAsked, sound))
        return true;
    return Decode(bytes, kind, device, file, sound);
}

} // namespace

bool ReadSoundFile(const std::string& file, const char* missingError, SoundLoader loader, std::string& sound)
{
    // Memory that runs out for the file's bytes, their checks or the decoded samples refuses the sound.
    try
    {
        return ReadSoundFileOrThrow(file, missingError, loader, sound);
    }
    catch (const std::bad_alloc&)
    {
        std::string().swap(sound);
        return Fail("Out of memory for the sound's bytes, their checks or its samples: %s", file);
    }
}

} // namespace tarn
