// Test helper: the journal of calls that test objects record ("name.event", "name(args)"), in order.
//
//     Calls().push_back(GetName() + ".start");      // the process-wide journal
//     EXPECT_EQ("a.start b.update", JoinCalls(Calls()));
//
// Objects that are handed a journal of their own take a CallList*. A test clears what it reads.
#pragma once

#include <string>
#include <vector>

namespace tarn
{
namespace test
{

typedef std::vector<std::string> CallList;

inline CallList& Calls()
{
    static CallList calls;
    return calls;
}

// The calls joined with the separator.
inline std::string JoinCalls(const CallList& calls, const std::string& separator = " ")
{
    std::string out;
    for (size_t i = 0; i < calls.size(); ++i)
        out += (i ? separator : std::string()) + calls[i];
    return out;
}

} // namespace test
} // namespace tarn
