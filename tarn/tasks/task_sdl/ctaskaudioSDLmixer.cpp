/*
 * Runs one audio task from its parameters to its shutdown and turns each sound request into a call
 * on the music or effect player. StartWithArgs parses the parameters into the fields, then Start
 * opens SDL audio and the mixer with them and, only once that has worked, creates the players and
 * the commands. Those three pointers carry the state: while they are null, the play, pause, volume
 * and preload calls return without effect. Stop deletes them before it gives up the mixer, whose
 * open count is shared with other audio tasks.
 */
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"

#include "tarn/tasks/task_sdl/audioformat.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectdata.h"
#include "tarn/tasks/task_sdl/cSDLmixereffectplayer.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicdata.h"
#include "tarn/tasks/task_sdl/cSDLmixermusicplayer.h"
#include "tarn/tasks/task_sdl/caudiocommands.h"
#include "tarn/tasks/task_sdl/iSDLmixer.h"
#include "tarn/tasks/task_sdl/sdlversiontext.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>

namespace tarn
{

namespace
{

// The start-up parameters by position: the warning for a wrong one and, for numbers, the values kept.
// SDL_mixer crashes on huge rates and mixing-channel counts and hangs at its close on rates of 1 or less,
// so those keep their defaults outside a sane range.
struct CStartupParameter
{
    // Begins with a space because it is logged straight after the task's name.
    const char* warning;
    // Both bounds are inclusive. The format row leaves them at 0, since its branch does not read
    // them.
    int low;
    int high;
};

// The row order is the parameter order and must match the numbers array in ParseStartupParameters.
// INT_MIN to INT_MAX lets every int through, so those rows check the type alone.
const CStartupParameter kParameters[] = {
    {" 1st start-up parameter (frequency) is of wrong type, should be a number", 4000, 192000},
    {" 2nd start-up parameter (format) is of wrong type, should be a string", 0, 0},
    {" 3rd start-up parameter (num_of_channels) is of wrong type, should be a number (1 = mono, 2 = stereo)",
     INT_MIN, INT_MAX},
    {" 4th start-up parameter (chunk_size) is of wrong type, should be a number", INT_MIN, INT_MAX},
    {" 5th start-up parameter (number_of_audio_channels) is of wrong type, should be a number", 0, 1024},
};

// Counted from 0, so this is the second parameter, the one that is a string.
const int kFormatPosition = 1;

} // namespace

CTaskAudioSDLMixer::CTaskAudioSDLMixer()
    : myFrequency(22050), myFormat(AUDIO_S16LSB), myChannels(2), myChunkSize(1024), myMixingChannels(8),
      myOpened(false)
{
}

CTaskAudioSDLMixer::~CTaskAudioSDLMixer()
{
    DeleteParts();
}

void CTaskAudioSDLMixer::DeleteParts()
{
    // The commands were built with a pointer to this task, so they go while its players still
    // exist.
    myCommands.reset();
    myMusicPlayer.reset();
    myEffectPlayer.reset();
}

bool CTaskAudioSDLMixer::StartWithArgs(CParameterList* args)
{
    // A refused parameter only logs a warning, so Start runs in any case, with the default in that
    // place.
    ParseStartupParameters(args);
    return Start();
}

void CTaskAudioSDLMixer::ParseStartupParameters(CParameterList* args)
{
    if (!args)
        return;
    // Indexed by position like kParameters. The null entry stands for the format, which the branch
    // below handles before the array is used.
    int* numbers[] = {&myFrequency, nullptr, &myChannels, &myChunkSize, &myMixingChannels};
    const int count = static_cast<int>(sizeof(kParameters) / sizeof(kParameters[0]));
    // Stops at the shorter of the two lists: parameters left out keep their defaults without a
    // warning, and those beyond the fifth are not looked at.
    for (int position = 0; position < count && position < args->GetCount(); ++position)
    {
        const CStartupParameter& row = kParameters[position];
        bool accepted = false;
        if (position == kFormatPosition)
        {
            // The type is tested first, so the text is fetched only from a string parameter.
            accepted = args->IsType(position, CParameter::TypeString) &&
                       IsAudioFormatName(args->GetString(position), true);
            if (accepted)
                myFormat = AudioFormatFromName(args->GetString(position), true);
        }
        else if (args->IsType(position, CParameter::TypeNumber))
        {
            // The range is tested on the converted int. A frequency of 44100 lies within 4000 to
            // 192000 and is stored; 1 does not, so the field stays at 22050 and the warning
            // follows.
            const int value = CNumberParameter::TruncateToInt(args->GetNumber(position));
            accepted = value >= row.low && value <= row.high;
            if (accepted)
                *numbers[position] = value;
        }
        if (!accepted)
            GetLogger()->Warning() << GetName() << row.warning << std::endl;
    }
}

bool CTaskAudioSDLMixer::Start()
{
    CLogger* log = GetLogger();
    *log << "Initializing audio ";
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    {
        *log << "[failed]" << std::endl;
        // Indents the log lines for as long as it lives, here until the return.
        CLogIndentGuard indent(log);
        log->Error() << "Initializing SDL_Audio didn't seem to work." << std::endl;
        log->Error() << "Error description: " << SDL_GetError() << std::endl;
        return false;
    }
    *log << "[OK]" << std::endl;

    *log << "Initializing mixer API" << std::endl;
    {
        CLogIndentGuard indent(log);
        SDL_version compiled;
        // The macro fills in the version of the headers used at build time; Mix_Linked_Version
        // below gives that of the library loaded now, and the two can differ.
        SDL_MIXER_VERSION(&compiled);
        *log << "Compiled with SDL_mixer version: " << SDLVersionText(compiled) << std::endl;
        *log << "Running with SDL_mixer version: " << SDLVersionText(*Mix_Linked_Version()) << std::endl;

        const std::string formatName = AudioFormatToName(myFormat);
        *log << "Opening audio device with frequency: " << myFrequency << "Hz, format: " << formatName
             << ", channels: " << myChannels << ", chunksize: " << myChunkSize << "\t";
        if (Mix_OpenAudio(myFrequency, myFormat, myChannels, myChunkSize) < 0)
        {
            myOpened = false;
            *log << "[failed]" << std::endl;
            CLogIndentGuard deeper(log);
            log->Error() << "Mix_OpenAudio failed with parameters frequency: " << myFrequency
                         << "Hz, format: " << formatName << ", channels: " << myChannels
                         << ", chunksize: " << myChunkSize << std::endl;
            log->Error() << "Error description: " << SDL_GetError() << std::endl;
            // Leaves before the players are created, so later sound requests find null pointers.
            return false;
        }
        *log << "[OK]" << std::endl;
        myOpened = true;

        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // Returns how often the device is open, 0 meaning not at all, and fills in what the mixer
        // really uses, which may differ from what was asked for. A 0 is only logged and the start
        // goes on.
        const int opened = Mix_QuerySpec(&frequency, &format, &channels);
        if (opened == 0)
            log->Warning() << "Error in executing Mix_QuerySpec: " << SDL_GetError() << std::endl;
        else
            *log << "Audio device opened " << opened << " times  with parameters frequency: " << frequency
                 << "Hz, format: " << AudioFormatToName(format) << ", channels: " << channels << std::endl;

        // Starts as an empty string, so the log line below stays valid if SDL has no driver name
        // to write.
        char driver[256] = "";
        SDL_AudioDriverName(driver, sizeof(driver));
        *log << "Using audiodriver: " << driver << std::endl;

        *log << "Number of audio channels allocated " << myMixingChannels << std::endl;
        // The mixing channels belong to the mixer, not to this task: a second audio task that asks
        // for 4 after one that asked for 8 leaves 4 for both.
        Mix_AllocateChannels(myMixingChannels);
    }
    *log << "Mixer API initialized succesfully" << std::endl;
    *log << std::endl;

    myMusicPlayer.reset(new CSDLMixerMusicPlayer);
    myEffectPlayer.reset(new CSDLMixerEffectPlayer);
    myCommands.reset(new CAudioCommands(this));
    return true;
}

void CTaskAudioSDLMixer::Update()
{
    if (myMusicPlayer)
        myMusicPlayer->Update();
    if (myEffectPlayer)
        myEffectPlayer->Update();
}

void CTaskAudioSDLMixer::Stop()
{
    // The players own the sounds, so they must go while the mixer is still open.
    DeleteParts();
    // SDL_mixer counts its opens; the device and SDL's audio go with the last audio task.
    if (myOpened)
        Mix_CloseAudio();
    // Cleared so that a second Stop does not take away another task's open. With two tasks the
    // count goes from 2 to 1 at the first stop, and SDL's audio stays up; the second stop brings
    // it to 0 and shuts that down too.
    myOpened = false;
    if (!IsMixerOpen())
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CTaskAudioSDLMixer::OnPause()
{
    PauseMusic();
    PauseEffects();
}

void CTaskAudioSDLMixer::OnResume()
{
    ResumeMusic();
    ResumeEffects();
}

bool CTaskAudioSDLMixer::ExecuteCommand(const std::string& line)
{
    if (myCommands)
        myCommands->ExecuteLine(line);
    return true;
}

void CTaskAudioSDLMixer::PlayMusic(const std::string& file)
{
    if (myMusicPlayer)
        myMusicPlayer->Play(file);
}

void CTaskAudioSDLMixer::PlayMusicFadeIn(const std::string& file, int ms)
{
    if (!myMusicPlayer)
        return;
    // The fade and its length are set before Play, so they are in place when the music starts.
    // StopMusicFadeOut keeps the same order with Stop.
    myMusicPlayer->SetFade(true);
    myMusicPlayer->SetFadeTime(ms);
    myMusicPlayer->Play(file);
}

void CTaskAudioSDLMixer::StopMusic()
{
    if (myMusicPlayer)
        myMusicPlayer->Stop();
}

void CTaskAudioSDLMixer::StopMusicFadeOut(int ms)
{
    if (!myMusicPlayer)
        return;
    myMusicPlayer->SetFade(true);
    myMusicPlayer->SetFadeTime(ms);
    myMusicPlayer->Stop();
}

void CTaskAudioSDLMixer::PauseMusic()
{
    if (myMusicPlayer)
        myMusicPlayer->Pause();
}

void CTaskAudioSDLMixer::ResumeMusic()
{
    if (myMusicPlayer)
        myMusicPlayer->Resume();
}

void CTaskAudioSDLMixer::SetMusicVolume(float volume)
{
    if (myMusicPlayer)
        myMusicPlayer->SetVolume(volume);
}

void CTaskAudioSDLMixer::PreloadMusic(const std::string& file)
{
    if (myMusicPlayer)
        CSDLMixerMusicData::Preload(file, myMusicPlayer.get());
}

void CTaskAudioSDLMixer::UnloadMusic(const std::string& file)
{
    // Null without a player or without current music. The current music is never handed to Unload
    // here; any other name is, provided there is a player.
    CSDLMixerMusicData* current = myMusicPlayer ? myMusicPlayer->GetCurrent() : nullptr;
    if (current && current->GetFileName() == file)
        current->SetKept(false);
    else if (myMusicPlayer)
        CSDLMixerMusicData::Unload(file, myMusicPlayer.get());
}

void CTaskAudioSDLMixer::PlayEffect(const std::string& file)
{
    if (myEffectPlayer)
        myEffectPlayer->Play(file);
}

void CTaskAudioSDLMixer::PauseEffects()
{
    if (myEffectPlayer)
        myEffectPlayer->Pause();
}

void CTaskAudioSDLMixer::ResumeEffects()
{
    if (myEffectPlayer)
        myEffectPlayer->Resume();
}

void CTaskAudioSDLMixer::SetEffectVolume(float volume)
{
    if (myEffectPlayer)
        myEffectPlayer->SetVolume(volume);
}

void CTaskAudioSDLMixer::PreloadEffect(const std::string& file)
{
    if (myEffectPlayer)
        CSDLMixerEffectData::Preload(file, myEffectPlayer.get());
}

void CTaskAudioSDLMixer::UnloadEffect(const std::string& file)
{
    // Unlike UnloadMusic, this makes no exception for a sound in use: each name goes on to Unload.
    if (myEffectPlayer)
        CSDLMixerEffectData::Unload(file, myEffectPlayer.get());
}

} // namespace tarn
