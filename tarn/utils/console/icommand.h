// ICommand: a command a console can call by name. A line with parentheses calls Execute(args), a line
// without them calls Execute(); either answers the line's result text. Commands report wrong use in that
// text. The console does not own its commands, and it deletes the argument list after the call.
#pragma once

#include <string>

namespace tarn
{

class CParameterList;

class ICommand
{
public:
    virtual ~ICommand() {}

    // The form called for "name(...)". A command without arguments overrides only Execute() and ignores
    // whatever it is given.
    virtual std::string Execute(CParameterList* args)
    {
        (void)args;
        return Execute();
    }

    // The form called for "name" and for "name(" without a closing parenthesis.
    virtual std::string Execute() = 0;
};

} // namespace tarn
