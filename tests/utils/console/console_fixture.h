// Shared by the console tests: commands that record how they were called, and text helpers.
#pragma once

#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/console/icommand.h"

#include "tests/support/calls.h"

#include <string>
#include <vector>

namespace tarn
{
namespace test
{

typedef CallList CallLog;

// "s:text", "n:5" or "e" per argument, separated by blanks.
inline std::string DescribeArgs(const CParameterList& args)
{
    std::string out;
    for (int i = 0; i < args.GetCount(); ++i)
    {
        if (i)
            out += " ";
        switch (args.GetType(i))
        {
        case CParameter::TypeString:
            out += "s:" + args.GetString(i);
            break;
        case CParameter::TypeNumber:
            out += "n:" + args.GetString(i);
            break;
        default:
            out += "e";
            break;
        }
    }
    return out;
}

// Logs "name" for a call without arguments and "name[args]" for a call with a list, and answers a fixed
// result.
class CRecordingCommand : public ICommand
{
public:
    CRecordingCommand(const std::string& name, const std::string& result, CallLog* log)
        : myName(name), myResult(result), myLog(log)
    {
    }
    std::string Execute(CParameterList* args) override
    {
        myLog->push_back(myName + "[" + DescribeArgs(*args) + "]");
        return myResult;
    }
    std::string Execute() override
    {
        myLog->push_back(myName);
        return myResult;
    }

private:
    std::string myName;
    std::string myResult;
    CallLog* myLog;
};

inline std::string Join(const CallLog& log)
{
    return JoinCalls(log, "|");
}

// The text with line breaks, returns and tabs made visible, in quotes.
inline std::string Show(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace test
} // namespace tarn
