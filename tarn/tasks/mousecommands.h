// The mouse task's commands, acting through the input dispatcher's cursor calls (which do nothing while
// no event task is the cursor controller):
//
//     CursorHide  CursorShow                 hide / show the cursor; arguments are ignored
//     CursorChangeTo( "cursor_hand" )         the cursor of that name (exact; any other text is kind 0,
//                                            "cursor_none", which changes nothing visible)
//     CaptureInput( n )                      grab the input when n truncated to int is not 0, else release
//
// Every command answers "" when it acts. CursorChangeTo without parentheses answers "[ERROR] Needs a
// parameter to define to what we change our cursor( like arrow, cross, text... )", with a first argument
// that is not a string "[ERROR] Could not recognize your cursor type"; CaptureInput without a number
// first "[ERROR] Input need to be of number".
#pragma once

#include "tarn/utils/console/icommand.h"

#include <string>

namespace tarn
{

// The cursor kind of a name: "cursor_none" 0, "cursor_arrow" 1, "cursor_cross" 2, "cursor_text" 3,
// "cursor_hand" 4, "cursor_busy" 5, "cursor_resize_horizontal" 6, "cursor_resize_vertical" 7,
// "cursor_resize_diagonal1" 8, "cursor_resize_diagonal2" 9; 0 for any other text.
int CursorNameToKind(const std::string& name);

class CCursorHideCommand : public ICommand
{
public:
    std::string Execute() override;
};

class CCursorShowCommand : public ICommand
{
public:
    std::string Execute() override;
};

class CCursorChangeToCommand : public ICommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

class CCaptureInputCommand : public ICommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

} // namespace tarn
