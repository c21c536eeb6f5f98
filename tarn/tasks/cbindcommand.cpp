/*
 * Turns the arguments of a bind call into a keyboard listener that carries the command line. The
 * line and the priority are read first, since all forms share them; then the first argument
 * selects a key code, a key name or a combination.
 */
#include "tarn/tasks/cbindcommand.h"

#include "tarn/inputdevice/ckeyboard.h"
#include "tarn/inputdevice/keynames.h"
#include "tarn/tasks/basiccommands.h"
#include "tarn/tasks/ckeycombinationcommand.h"
#include "tarn/tasks/ckeycommand.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/string/stringutils.h"

namespace tarn
{

namespace
{

const char* const kBindError = "[ERROR] You cannot bind unless you give us something to bind to something\n";
const int kDefaultPriority = 10;

} // namespace

std::string CBindCommand::Execute(CParameterList* args)
{
    if (!args || args->GetCount() < 2 || !args->IsType(1, CParameter::TypeString))
        return kBindError;
    const std::string line = args->GetString(1);
    int priority = kDefaultPriority;
    // A third argument that is not a number is ignored and leaves the priority at 10.
    if (args->GetCount() >= 3 && args->IsType(2, CParameter::TypeNumber))
        priority = CStartTaskCommand::ToPriority(args->GetNumber(2));

    if (args->IsType(0, CParameter::TypeNumber))
    {
        // ToPriority serves here as a plain double-to-int conversion: 27.9 becomes key 27, and
        // huge values are clamped.
        const int key = CStartTaskCommand::ToPriority(args->GetNumber(0));
        if (key == kKeyCodeCount)
            return kBindError;
        GetKeyboard()->AddKeyListener(key, CSmartPtr<CKeyboardListener>(new CKeyCommand(line)), priority);
        return std::string();
    }
    if (!args->IsType(0, CParameter::TypeString) || args->GetString(0).empty())
        return kBindError;

    const std::string keys = args->GetString(0);
    // A space anywhere makes it a combination: "escape" stays one name, while "left_ctrl q" is
    // split into two codes.
    if (keys.find(' ') == std::string::npos)
    {
        GetKeyboard()->AddKeyListener(KeyNameToCode(keys),
                                      CSmartPtr<CKeyboardListener>(new CKeyCommand(line)), priority);
        return std::string();
    }
    std::vector<int> codes;
    for (const std::string& name : SplitQuoted(" ", keys))
        codes.push_back(KeyNameToCode(name));
    // Both the keyboard and the command get the full list of codes.
    GetKeyboard()->AddKeyListener(
        codes, CSmartPtr<CKeyboardListener>(new CKeyCombinationCommand(codes, line)), priority);
    return std::string();
}

std::string CBindCommand::Execute()
{
    return kBindError;
}

} // namespace tarn
