#include "tarn/utils/console/cconsole.h"

#include "tarn/utils/containers/anycontainer/cnamedvalue.h"
#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/string/stringutils.h"

#include <algorithm>
#include <memory>

namespace tarn
{

namespace
{

const std::string::size_type kNpos = std::string::npos;

// ---------------------------------------------------------------------------------------------------
// The budget of a top-level line. Lines run inside lines (arguments, right sides of assignments, pieces
// of compound lines, namespace lines), in this console or others; without a limit a nested line can
// recurse once per parenthesis and cost several times more per nested assignment. The counts are shared
// by every console: the program has one thread, and a line that reaches another console is still part
// of the line that started it.

struct CLineBudget
{
    int running;    // lines executing right now, the top-level one included
    int executions; // nested lines the current top-level line has started
};

CLineBudget s_budget = {0, 0};

// Lines running now in any console, the lines of enclosing scripts included, and the number of lines
// started while none was running.
int s_linesRunning = 0;
unsigned long s_topLevelLines = 0;

// One line's claim on the budget, for the time it runs.
class CLineScope
{
public:
    CLineScope() : myAllowed(true)
    {
        if (s_linesRunning == 0)
            ++s_topLevelLines;
        if (s_budget.running == 0)
            s_budget.executions = 0;
        else if (s_budget.running > CConsole::kMaxNestingDepth ||
                 s_budget.executions >= CConsole::kMaxNestedExecutions)
            myAllowed = false;
        else
            ++s_budget.executions;
        if (myAllowed)
        {
            ++s_budget.running;
            ++s_linesRunning;
        }
    }
    ~CLineScope()
    {
        if (myAllowed)
        {
            --s_budget.running;
            --s_linesRunning;
        }
    }
    CLineScope(const CLineScope&) = delete;
    CLineScope& operator=(const CLineScope&) = delete;

    bool IsAllowed() const { return myAllowed; }

private:
    bool myAllowed;
};

// A script's lines are top-level lines of their own, however deep the line that runs the script.
class CScriptBudget
{
public:
    CScriptBudget() : mySaved(s_budget) {}
    ~CScriptBudget() { s_budget = mySaved; }
    CScriptBudget(const CScriptBudget&) = delete;
    CScriptBudget& operator=(const CScriptBudget&) = delete;

    void StartLine() { s_budget = CLineBudget{0, 0}; }

private:
    CLineBudget mySaved;
};

bool Contains(const std::string& line, const char* needle)
{
    return FindOutsideQuotes(needle, line, 0) != kNpos;
}

// The line without the comment that starts at the first "//" outside quotes.
std::string CutComment(const std::string& line)
{
    return line.substr(0, FindOutsideQuotes("//", line, 0));
}

// The script line that starts at at, without its "\n", and at moved past it; a line longer than the limit
// is cut there and its rest skipped. False at the end of the text.
bool ReadScriptLine(const std::string& text, std::string::size_type& at, std::string& line)
{
    if (at >= text.size())
        return false;
    std::string::size_type end = text.find('\n', at);
    if (end == kNpos)
        end = text.size();
    line.assign(text, at, std::min(end - at, CConsole::kMaxScriptLineLength));
    at = end + 1;
    return true;
}

} // namespace

unsigned long CConsole::GetTopLevelLineSerial()
{
    return s_topLevelLines;
}

CConsole::CConsole() : myCaseSensitive(false) {}

CConsole::~CConsole()
{
    myVariables.clear();
    myCommands.clear();
}

// ---------------------------------------------------------------------------------------------------
// Dispatching. The order matters and is kept: compound lines first; then the arguments are executed
// (before the command is looked up, whether or not it exists); then the command, or else the line as a
// variable.

std::string CConsole::ExecuteLine(const std::string& line, bool echo)
{
    (void)echo;
    CLineScope scope;
    if (!scope.IsAllowed())
        return Trim(line);

    if (IsCompoundLine(line))
        return ExecuteCompound(line);

    const std::string name = GetCommandName(line);
    std::unique_ptr<CParameterList> args = ParseParameters(line);

    ICommand* command = FindCommand(Trim(name));
    if (!command)
        return EvaluateVariable(line);
    if (args)
        return command->Execute(args.get());
    return command->Execute();
}

std::string CConsole::ExecuteInNamespace(const std::string& name, const std::string& line)
{
    (void)name;
    return ExecuteLine(line, false);
}

// ---------------------------------------------------------------------------------------------------
// Cutting a line.

std::string CConsole::GetCommandName(const std::string& line)
{
    return line.substr(0, line.find('('));
}

bool CConsole::IsCompoundLine(const std::string& line)
{
    return Contains(line, "::") || Contains(line, ";") || Contains(line, "//") || Trim(line).empty();
}

std::string CConsole::ExecuteCompound(const std::string& line)
{
    // Blank lines and lines that start with a comment.
    if (Trim(line).empty() || line.compare(0, 2, "//") == 0)
        return std::string();

    // A ";" or "::" in the comment still chooses the form; the pieces come from the text before it.
    const std::string code = CutComment(line);

    if (Contains(line, ";"))
    {
        std::string results;
        for (const std::string& piece : SplitQuoted(";", code))
            results += ExecuteLine(piece, false) + "\n";
        return results;
    }

    if (Contains(line, "::"))
    {
        const std::vector<std::string> pieces = SplitQuoted("::", code);
        if (pieces.size() < 2)
            return std::string();
        return ExecuteInNamespace(pieces[0], pieces[1]);
    }

    // Text followed by a comment.
    return ExecuteLine(code, false);
}

// ---------------------------------------------------------------------------------------------------
// Building the argument list.

std::unique_ptr<CParameterList> CConsole::ParseParameters(const std::string& line)
{
    const std::string::size_type open = line.find('(');
    const std::string::size_type close = line.rfind(')');
    if (open == kNpos || close == kNpos)
        return nullptr;

    // Parentheses are not matched: the text runs from the first "(" to the last ")", or to the end of
    // the line when that ")" comes first.
    const std::string inside = close > open ? line.substr(open + 1, close - open - 1) : line.substr(open + 1);

    auto args = std::make_unique<CParameterList>();
    for (const std::string& piece : SplitQuoted(",", inside))
        AddArgument(args.get(), Trim(ExecuteLine(piece, false)));
    return args;
}

void CConsole::AddArgument(CParameterList* args, std::string result)
{
    const bool isString = !IsNumberText(result);
    if (isString)
    {
        if (result.front() == '"' && result.back() == '"')
            result = result.size() < 2 ? std::string() : result.substr(1, result.size() - 2);
        args->AddString(result);
        return;
    }
    // An empty or unreadable number ("", "+", ".") counts as 0.
    double value = 0.0;
    CNumberParameter::NumberFromText(result, value);
    args->AddNumber(value);
}

// ---------------------------------------------------------------------------------------------------
// Variables.

std::string CConsole::EvaluateVariable(const std::string& line)
{
    if (!Contains(line, "="))
    {
        const std::string word = Trim(line);
        return FindVariable(word) ? GetVariable(word) : word;
    }

    const std::vector<std::string> pieces = SplitQuotedMax("=", line, 2);
    const std::string name = pieces.empty() ? std::string() : Trim(pieces[0]);
    const std::string value = pieces.size() < 2 ? std::string() : Trim(ExecuteLine(pieces[1], false));
    SetVariable(name, value);
    return GetVariable(name);
}

void CConsole::AddVariable(const std::string& name, INamedValue* value)
{
    // Storing the variable that is already there must not delete it.
    if (FindVariable(name) == value)
        return;
    RemoveVariable(name);
    myVariables[LookupName(name)].reset(value);
}

void CConsole::RemoveVariable(const std::string& name)
{
    VariableMap::iterator it = myVariables.find(LookupName(name));
    if (it == myVariables.end())
        return;
    // Out of the map first: the variable's destructor may look the name up.
    std::unique_ptr<INamedValue> doomed = std::move(it->second);
    myVariables.erase(it);
}

void CConsole::SetVariable(const std::string& name, const std::string& value)
{
    INamedValue* variable = FindVariable(name);
    if (!variable)
    {
        variable = new CStringVariable(name, false);
        AddVariable(name, variable);
    }
    variable->SetFromString(value);
}

std::string CConsole::GetVariable(const std::string& name)
{
    INamedValue* variable = FindVariable(name);
    return variable ? variable->ToString() : std::string();
}

INamedValue* CConsole::FindVariable(const std::string& name)
{
    VariableMap::iterator it = myVariables.find(LookupName(name));
    return it == myVariables.end() ? nullptr : it->second.get();
}

template <class T> void CConsole::RegisterVar(const std::string& name, T* address)
{
    AddVariable(name, new CNamedValue<T>(name, address, false));
}

template void CConsole::RegisterVar<bool>(const std::string& name, bool* address);
template void CConsole::RegisterVar<int>(const std::string& name, int* address);

// ---------------------------------------------------------------------------------------------------
// Commands.

void CConsole::AddCommand(const std::string& name, ICommand* command)
{
    RemoveCommand(name);
    myCommands[LookupName(name)] = command;
}

void CConsole::RemoveCommand(const std::string& name)
{
    myCommands.erase(LookupName(name));
}

ICommand* CConsole::FindCommand(const std::string& name)
{
    CommandMap::iterator it = myCommands.find(LookupName(name));
    return it == myCommands.end() ? nullptr : it->second;
}

void CConsole::SetCaseSensitive(bool caseSensitive)
{
    myCaseSensitive = caseSensitive;
}

bool CConsole::IsCaseSensitive()
{
    return myCaseSensitive;
}

CConsole::CommandMap CConsole::GetCommands()
{
    return myCommands;
}

std::string CConsole::LookupName(const std::string& name) const
{
    return myCaseSensitive ? name : Uppercase(name);
}

// ---------------------------------------------------------------------------------------------------
// Scripts.

std::string CConsole::ExecuteFile(const std::string& file)
{
    // Opening a FIFO would wait for a writer, and a device never ends: only regular files are scripts.
    std::string text;
    if (!ReadRegularFileOrLog(file, text, kLargestScript))
        return std::string();

    CScriptBudget budget;
    std::string line;
    std::string::size_type at = 0;
    bool first = true;
    while (ReadScriptLine(text, at, line))
    {
        // Windows editors start a UTF-8 file with a byte-order mark and end its lines with "\r\n".
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        budget.StartLine();
        ExecuteLine(line, false);
    }
    return std::string();
}

} // namespace tarn
