// The basic commands: the command group "basic", attached to the root console. They start and control
// tasks and load scripts:
//
//     quit                                   "bye bye"; the main loop ends after the current pass
//     load(file)                             runs the script in the root console
//     taskload(library)                      registers a library's task types ("sdl", "sdl_mixer")
//     starttask(type [, name] [, priority] [, start-up arguments...])
//                                            "type started" or "failed to start type"; the name
//                                            defaults to the type, the priority to 100
//     pausetask(name)  resumetask(name)  stoptask(name)
//
// Each command but quit, called without parentheses, with no argument or with a number first, answers
// its error text and does nothing else. One object of each command lives for the whole process.
#pragma once

#include "tarn/utils/console/icommand.h"

#include <string>

namespace tarn
{

class CQuitCommand : public ICommand
{
public:
    std::string Execute() override;
};

class CLoadCommand : public ICommand
{
public:
    // Scripts loading scripts (also themselves) stop at this depth with an error line, and a top-level
    // line causes at most kMaxLoadsPerLine loads in all; each load past a limit logs the same error line.
    static const int kMaxLoadDepth = 16;
    static const int kMaxLoadsPerLine = 256;

    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CTaskLoadCommand : public ICommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CStartTaskCommand : public ICommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;

    // A priority argument as an int: truncated toward zero, clamped into the int range.
    static int ToPriority(double value);
};

class CTaskFactory;

// pausetask, resumetask and stoptask: one task factory call on the task named first.
class CTaskControlCommand : public ICommand
{
public:
    typedef void (CTaskFactory::*Action)(const std::string& name);
    CTaskControlCommand(Action action, const char* errorText);

    std::string Execute(CParameterList* args) override;
    std::string Execute() override;

private:
    Action myAction;
    const char* myErrorText;
};

class CPauseTaskCommand : public CTaskControlCommand
{
public:
    CPauseTaskCommand();
};

class CResumeTaskCommand : public CTaskControlCommand
{
public:
    CResumeTaskCommand();
};

class CStopTaskCommand : public CTaskControlCommand
{
public:
    CStopTaskCommand();
};

// Adds one object of each basic command to the command group "basic"; only the first call does
// anything.
void RegisterBasicCommands();

} // namespace tarn
