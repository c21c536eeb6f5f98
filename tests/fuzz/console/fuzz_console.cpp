// Fuzzes the command interpreter: every input is a script of lines run through ExecuteLine on a fresh
// console with recording commands, a re-entrant command and a few variables.
#include "tarn/utils/console/cconsole.h"

#include "tests/fuzz/fuzzlimit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Reads every argument and answers a text built from them.
class CRecordCommand : public tarn::ICommand
{
public:
    std::string Execute(tarn::CParameterList* args) override
    {
        std::string out;
        for (int i = 0; i < args->GetCount(); ++i)
            out += args->GetString(i) + (args->IsType(i, tarn::CParameter::TypeNumber) ? "#" : "$");
        calls.push_back(out);
        return out;
    }
    std::string Execute() override
    {
        calls.push_back(std::string());
        return "done";
    }
    std::vector<std::string> calls;
};

// Runs its first argument as a line in the same console, and changes the console while it runs.
class CRunCommand : public tarn::ICommand
{
public:
    explicit CRunCommand(tarn::CConsole* console) : myConsole(console) {}
    std::string Execute(tarn::CParameterList* args) override
    {
        if (args->GetCount() == 0)
            return Execute();
        std::string result = myConsole->ExecuteLine(args->GetString(0), false);
        if (args->GetCount() > 1)
            myConsole->RemoveVariable(args->GetString(1));
        return result;
    }
    std::string Execute() override
    {
        myConsole->SetVariable("ran", "yes");
        return "ran";
    }

private:
    tarn::CConsole* myConsole;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    const std::string input(reinterpret_cast<const char*>(data), size);

    int count = 3;
    bool flag = false;
    CRecordCommand record;
    tarn::CConsole console;
    CRunCommand run(&console);
    console.AddCommand("rec", &record);
    console.AddCommand("cmd", &record);
    console.AddCommand("run", &run);
    console.RegisterVar("count", &count);
    console.RegisterVar("flag", &flag);
    console.SetVariable("name", "gfx");
    console.SetVariable("x", "5");

    std::string::size_type start = 0;
    while (start <= input.size())
    {
        std::string::size_type end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        console.ExecuteLine(input.substr(start, end - start), false);
        start = end + 1;
    }
    console.SetCaseSensitive(true);
    console.ExecuteLine(input, false);
    return 0;
}
