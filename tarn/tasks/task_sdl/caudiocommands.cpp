/*
 * Turns console lines into calls on the audio task. The console picks a command by name and runs
 * one of its two Execute forms, with or without arguments; the command checks the arguments it
 * needs, then calls the task. Failed checks are only logged, so no caller sees them in a result.
 */
#include "tarn/tasks/task_sdl/caudiocommands.h"

#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace
{

const int kDefaultFadeInMs = 1000;

// Parameters count from 0. The order of the tests matters: a null list or a missing parameter
// answers false before its type is asked for.
bool IsArgument(CParameterList* args, int i, int type)
{
    return args && args->GetCount() > i && args->IsType(i, type);
}

std::string MissingParameter(const char* command)
{
    return std::string(command) + " -command requires atleast one parameter";
}

std::string NotAString(const char* command)
{
    return std::string(command) + " -command the 1st parameter is of wrong type, should be string";
}

} // namespace

// Returns the empty result itself, so a command can warn and finish in one statement.
std::string CAudioCommand::Warn(const std::string& text)
{
    GetLogger()->Warning() << text << std::endl;
    return std::string();
}

// The member pointer lets the commands that take just a file name share one check. PlayEffect( 5 )
// logs the warning and never reaches the task.
std::string CAudioCommand::WithFile(CParameterList* args, const char* command,
                                    void (CTaskAudioSDLMixer::*operation)(const std::string& file))
{
    if (!IsArgument(args, 0, CParameter::TypeString))
        return Warn(NotAString(command));
    (myTask->*operation)(args->GetString(0));
    return std::string();
}

std::string CPlayMusicCommand::Execute(CParameterList* args)
{
    return WithFile(args, "PlayMusic", &CTaskAudioSDLMixer::PlayMusic);
}

std::string CPlayMusicCommand::Execute()
{
    return Warn(MissingParameter("PlayMusic"));
}

std::string CPlayMusicFadeInCommand::Execute(CParameterList* args)
{
    if (!IsArgument(args, 0, CParameter::TypeString))
        return Warn(NotAString("PlayMusicFadeIn"));
    // This time stands when the second argument is missing or not a number. Either way a warning
    // is logged and the music still starts: PlayMusicFadeIn( "theme.ogg" ) fades in over 1000 ms.
    int ms = kDefaultFadeInMs;
    if (IsArgument(args, 1, CParameter::TypeNumber))
        ms = CNumberParameter::TruncateToInt(args->GetNumber(1));
    else
        Warn("PlayMusicFadeIn -command the 2nd parameter is of wrong type, should be a number");
    myTask->PlayMusicFadeIn(args->GetString(0), ms);
    return std::string();
}

std::string CPlayMusicFadeInCommand::Execute()
{
    return Warn(MissingParameter("PlayMusicFadeIn"));
}

std::string CStopMusicCommand::Execute(CParameterList* args)
{
    (void)args;
    // Arguments earn a warning, but the music is stopped all the same.
    Warn("StopMusic -command, no parameters needed");
    return Execute();
}

std::string CStopMusicCommand::Execute()
{
    myTask->StopMusic();
    return std::string();
}

std::string CStopMusicFadeOutCommand::Execute(CParameterList* args)
{
    // There is no default time here: without a number the task is not called and the music plays
    // on.
    if (!IsArgument(args, 0, CParameter::TypeNumber))
        return Warn("StopMusicFadeOut -command the 1st parameter is of wrong type, should be number");
    myTask->StopMusicFadeOut(CNumberParameter::TruncateToInt(args->GetNumber(0)));
    return std::string();
}

std::string CStopMusicFadeOutCommand::Execute()
{
    return Warn(MissingParameter("StopMusicFadeOut"));
}

std::string CPlayEffectCommand::Execute(CParameterList* args)
{
    return WithFile(args, "PlayEffect", &CTaskAudioSDLMixer::PlayEffect);
}

std::string CPlayEffectCommand::Execute()
{
    return Warn(MissingParameter("PlayEffect"));
}

std::string CPreloadEffectCommand::Execute(CParameterList* args)
{
    return WithFile(args, "PreloadEffect", &CTaskAudioSDLMixer::PreloadEffect);
}

std::string CPreloadEffectCommand::Execute()
{
    return Warn(MissingParameter("PreloadEffect"));
}

// The console is handed the addresses of this object's own members, so a copied set would have a
// console pointing at the first set's commands. Each command keeps the task pointer, so the task
// must outlive any line that is run.
CAudioCommands::CAudioCommands(CTaskAudioSDLMixer* task)
    : myPlayMusic(task), myPlayMusicFadeIn(task), myStopMusic(task), myStopMusicFadeOut(task),
      myPlayEffect(task), myPreloadEffect(task)
{
    myConsole.AddCommand("PlayMusic", &myPlayMusic);
    myConsole.AddCommand("PlayMusicFadeIn", &myPlayMusicFadeIn);
    myConsole.AddCommand("StopMusic", &myStopMusic);
    myConsole.AddCommand("StopMusicFadeOut", &myStopMusicFadeOut);
    myConsole.AddCommand("PlayEffect", &myPlayEffect);
    myConsole.AddCommand("PreloadEffect", &myPreloadEffect);
}

CAudioCommands::~CAudioCommands() {}

bool CAudioCommands::ExecuteLine(const std::string& line)
{
    myConsole.ExecuteLine(line, false);
    // The answer is the same whatever the line did; wrong arguments show only in the log.
    return true;
}

} // namespace tarn
