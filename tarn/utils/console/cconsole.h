// CConsole: the command interpreter. A console holds named commands (not owned) and named variables
// (owned) and executes text lines; every line answers a result text, which the caller may show, log or
// drop. The interpreter has no errors of its own: commands report theirs in their results.
//
// Names are matched without regard to case unless SetCaseSensitive(true): "quit", "Quit" and "QUIT" name
// the same command, "a" and "A" the same variable.
//
// The line forms, in the order a line is tried:
//
//   Compound lines (anything holding "::", ";" or "//" outside double quotes, or only blanks):
//     (blank)              ""                     nothing runs
//     // text              ""                     a comment: the line starts with "//"
//     a; b(1); c           "ra\nrb\nrc\n"         each piece runs as a line, results joined, each + "\n";
//                                                 a trailing "// comment" is cut off first
//     ns::line             the namespace's answer ExecuteInNamespace("ns", "line"); pieces after the
//                                                 second are ignored, blanks are kept ("Audio" != " Audio")
//     line // text         line's result          the comment is cut off
//
//   Command calls:
//     name                 Execute()              also "name(" without a closing parenthesis
//     name(a, "b", 3)      Execute(args)          "name()" passes an empty list, "name( )" one number
//
//     Arguments are the text between the first "(" and the last ")", cut at every "," outside quotes
//     (parentheses are not matched). Each piece runs as a line of its own first, so a piece that names a
//     command runs it, a variable gives its value, "a = b" assigns, and anything else is its own text.
//     This happens before the command is looked up, whether or not it exists: "missing(quit)" runs quit.
//     A result made only of "0123456789.+-" (or empty) is a number, read from its start ("1+2" is 1,
//     "", "+" and "." are 0); any other result is a string, with one pair of enclosing double quotes
//     removed ("\"1\"" is the string 1).
//
//   Variables (a line whose name is no command):
//     a = 5                "5"                    sets A (created as a CStringVariable when new); the right
//                                                 side runs as a line first: "a = b = 7", "a = quit"
//     a                    A's value              a word that is neither command nor variable is its own
//                                                 result
//
//     RegisterVar("name", &programVariable) publishes a bool or int of the program; assigning to it reads
//     the text as that type (a text that does not read leaves the variable unchanged).
//
// Scripts: ExecuteFile runs a regular file line by line (a trailing "\r" is not part of a line, a UTF-8
// byte-order mark before the first line is skipped, a line is cut after kMaxScriptLineLength bytes) and
// drops the results; anything but a readable regular file of at most kLargestScript bytes runs nothing (a
// folder, a FIFO or a device logs "Not a regular file: " + its name, a larger file "File too large: " +
// its name, a missing file nothing). Each script line has a nesting budget of its own (below), also when
// a command runs the script; for everything else it belongs to the top-level line that ran the script
// (GetTopLevelLineSerial).
//
// Nesting: a line runs further lines (arguments, right sides, pieces) through the virtual ExecuteLine, so
// a derived console executes them its own way. Each top-level line has a budget, shared by every console
// it reaches: at most kMaxNestingDepth lines running inside it at once and kMaxNestedExecutions lines in
// all. A piece past the budget is not executed and is taken as its own trimmed text.
#pragma once

#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/console/cstringvariable.h"
#include "tarn/utils/console/icommand.h"
#include "tarn/utils/containers/anycontainer/inamedvalue.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace tarn
{

class CConsole
{
public:
    typedef std::map<std::string, ICommand*> CommandMap;
    typedef std::map<std::string, std::unique_ptr<INamedValue>> VariableMap;

    // The budget of one top-level line (see above).
    static constexpr int kMaxNestingDepth = 16;
    static constexpr int kMaxNestedExecutions = 1024;
    // Script lines are cut after this many bytes; the rest of such a line is skipped.
    static constexpr std::size_t kMaxScriptLineLength = 1 << 20;
    // The largest script run.
    static constexpr std::size_t kLargestScript = 16u * 1024 * 1024;

    // Counts the top-level lines started so far: the lines started while no line runs in any console.
    // The lines of a script that a line runs belong to that line.
    static unsigned long GetTopLevelLineSerial();

    CConsole();
    // Deletes the variables; the commands stay their owners'.
    virtual ~CConsole();
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // Executes one line and answers its result. The base ignores echo.
    virtual std::string ExecuteLine(const std::string& line, bool echo);
    // Executes every line of a text file without echo; answers "" (also when the file cannot be opened).
    virtual std::string ExecuteFile(const std::string& file);
    // An assignment "name = value" or a read "name" of a variable.
    virtual std::string EvaluateVariable(const std::string& line);

    // Stores the command under the name, replacing one of the same name. The console does not own it.
    virtual void AddCommand(const std::string& name, ICommand* command);
    virtual void RemoveCommand(const std::string& name);
    virtual ICommand* FindCommand(const std::string& name);
    // Affects later stores and lookups only.
    virtual void SetCaseSensitive(bool caseSensitive);
    virtual bool IsCaseSensitive();
    // A copy of the command map, keyed by the names' lookup form.
    virtual CommandMap GetCommands();

    // The text before the first "(" (quotes not considered), untrimmed; the whole line without one.
    virtual std::string GetCommandName(const std::string& line);
    virtual bool IsCompoundLine(const std::string& line);
    // Blank lines, comments, ";" lists and namespace lines.
    virtual std::string ExecuteCompound(const std::string& line);
    // Runs the line in the named namespace. The base runs it here and ignores the name.
    virtual std::string ExecuteInNamespace(const std::string& name, const std::string& line);

    // The line's arguments, each piece executed as a line first; null without "(" or ")".
    std::unique_ptr<CParameterList> ParseParameters(const std::string& line);

    // Takes ownership of value, deleting a variable stored under the same name.
    void AddVariable(const std::string& name, INamedValue* value);
    void RemoveVariable(const std::string& name);
    // Creates a CStringVariable of that name when there is none, then sets it from the text.
    void SetVariable(const std::string& name, const std::string& value);
    // The variable's text, "" when there is none.
    std::string GetVariable(const std::string& name);
    INamedValue* FindVariable(const std::string& name);

    // Publishes a program variable (bool or int) under the name; the console owns the view, the caller
    // the variable, which must outlive the console's use of it.
    template <class T> void RegisterVar(const std::string& name, T* address);

private:
    // The form a name is stored and looked up under.
    std::string LookupName(const std::string& name) const;
    // Adds one executed argument piece to the list, as a string or a number.
    static void AddArgument(CParameterList* args, std::string result);

    CommandMap myCommands;
    VariableMap myVariables;
    bool myCaseSensitive;
};

} // namespace tarn
