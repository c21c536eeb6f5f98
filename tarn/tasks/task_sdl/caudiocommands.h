// CAudioCommands: the audio task's console and its six commands, which run the lines sent to the task
// (names in any letter case, files relative to the working directory, times in ms):
//
//     PlayMusic( "theme.ogg" )               PlayMusicFadeIn( "theme.ogg", 2000 )   (1000 when no time)
//     StopMusic                              StopMusicFadeOut( 500 )
//     PlayEffect( "data/sfx/hit.wav" )       PreloadEffect( "data/sfx/hit.wav" )    (kept loaded)
//
// Every command answers the empty result; wrong arguments are reported as warning lines, and further
// arguments are ignored. The task owns the command set; the set owns its console and its commands.
#pragma once

#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/icommand.h"

#include <string>

namespace tarn
{

class CTaskAudioSDLMixer;

// A command of the audio task: it keeps the task it drives.
class CAudioCommand : public ICommand
{
public:
    explicit CAudioCommand(CTaskAudioSDLMixer* task) : myTask(task) {}

protected:
    // Logs the warning line; the command's result is "".
    static std::string Warn(const std::string& text);
    // Calls the task's operation with the first argument, a file name; warns when it is not a string.
    std::string WithFile(CParameterList* args, const char* command,
                         void (CTaskAudioSDLMixer::*operation)(const std::string& file));

    CTaskAudioSDLMixer* myTask;
};

class CPlayMusicCommand : public CAudioCommand
{
public:
    using CAudioCommand::CAudioCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CPlayMusicFadeInCommand : public CAudioCommand
{
public:
    using CAudioCommand::CAudioCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CStopMusicCommand : public CAudioCommand
{
public:
    using CAudioCommand::CAudioCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CStopMusicFadeOutCommand : public CAudioCommand
{
public:
    using CAudioCommand::CAudioCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CPlayEffectCommand : public CAudioCommand
{
public:
    using CAudioCommand::CAudioCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CPreloadEffectCommand : public CAudioCommand
{
public:
    using CAudioCommand::CAudioCommand;
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CAudioCommands
{
public:
    explicit CAudioCommands(CTaskAudioSDLMixer* task);
    ~CAudioCommands();
    CAudioCommands(const CAudioCommands&) = delete;
    CAudioCommands& operator=(const CAudioCommands&) = delete;

    // Runs the line in the console without echo and drops its result; true.
    bool ExecuteLine(const std::string& line);

private:
    CConsole myConsole;
    CPlayMusicCommand myPlayMusic;
    CPlayMusicFadeInCommand myPlayMusicFadeIn;
    CStopMusicCommand myStopMusic;
    CStopMusicFadeOutCommand myStopMusicFadeOut;
    CPlayEffectCommand myPlayEffect;
    CPreloadEffectCommand myPreloadEffect;
};

} // namespace tarn
