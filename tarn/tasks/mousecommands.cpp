/*
 * Argument checks and dispatcher calls behind the cursor and capture commands. The Execute that
 * takes a list checks its first argument before using it and ignores further ones; the one without
 * a list either acts at once or answers with an error text. An empty result means the call went on
 * to the dispatcher.
 */
#include "tarn/tasks/mousecommands.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/tasks/basiccommands.h"
#include "tarn/utils/console/cparameterlist.h"

namespace tarn
{

namespace
{

const char* const kChangeToNeedsParameter =
    "[ERROR] Needs a parameter to define to what we change our cursor( like arrow, cross, text... )";
const char* const kChangeToUnknownType = "[ERROR] Could not recognize your cursor type";
const char* const kCaptureNeedsNumber = "[ERROR] Input need to be of number";

} // namespace

int CursorNameToKind(const std::string& name)
{
    // The position in this table is the kind returned, so a name put in the middle would renumber
    // those after it: "cursor_hand" stands at index 4 and gives 4.
    static const char* const names[] = {"cursor_none",
                                        "cursor_arrow",
                                        "cursor_cross",
                                        "cursor_text",
                                        "cursor_hand",
                                        "cursor_busy",
                                        "cursor_resize_horizontal",
                                        "cursor_resize_vertical",
                                        "cursor_resize_diagonal1",
                                        "cursor_resize_diagonal2"};
    for (int kind = 0; kind < static_cast<int>(sizeof(names) / sizeof(names[0])); ++kind)
        if (name == names[kind])
            return kind;
    return 0;
}

std::string CCursorHideCommand::Execute()
{
    CInputDispatcher::GetSingletonPtr()->HideCursor();
    return std::string();
}

std::string CCursorShowCommand::Execute()
{
    CInputDispatcher::GetSingletonPtr()->ShowCursor();
    return std::string();
}

std::string CCursorChangeToCommand::Execute(CParameterList* args)
{
    // The null and count tests come first because the type test looks at argument 0; an empty list
    // gets the same answer as a wrong type.
    if (!args || args->GetCount() == 0 || !args->IsType(0, CParameter::TypeString))
        return kChangeToUnknownType;
    CInputDispatcher::GetSingletonPtr()->SetCursor(CursorNameToKind(args->GetString(0)));
    return std::string();
}

std::string CCursorChangeToCommand::Execute()
{
    return kChangeToNeedsParameter;
}

std::string CCaptureInputCommand::Execute(CParameterList* args)
{
    if (!args || args->GetCount() == 0 || !args->IsType(0, CParameter::TypeNumber))
        return kCaptureNeedsNumber;
    // The number is cut to an int before the test, so 0.5 releases the input while 1 and -1 grab
    // it.
    CInputDispatcher::GetSingletonPtr()->GrabInput(CStartTaskCommand::ToPriority(args->GetNumber(0)) != 0);
    return std::string();
}

std::string CCaptureInputCommand::Execute()
{
    return kCaptureNeedsNumber;
}

} // namespace tarn
