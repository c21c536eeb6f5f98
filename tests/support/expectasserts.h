// For a test that drives code across a stated invariant on purpose (an index out of range, a seed of 0,
// a file without a root element): FailedAssertions runs the code and gives the expressions of the
// assertions that failed in it, in order, instead of failing the test; the handler in place before is
// back afterwards. IfAssertionsOn gives what to expect: the expressions in a build with assertions on
// (TARN_ASSERTIONS=1), nothing in one without.
//
//     EXPECT_EQ(IfAssertionsOn({"seed != 0"}), FailedAssertions([&] { random.SetSeed(0); }));
#pragma once

#include "tarn/debug/cassert.h"
#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertrecord.h"

#include <functional>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

inline std::vector<std::string>& TakenAssertions()
{
    static std::vector<std::string> s_taken;
    return s_taken;
}

inline void TakeAssertion(CAssertRecord* record)
{
    TakenAssertions().push_back(record->GetExpression());
}

inline std::vector<std::string> FailedAssertions(const std::function<void()>& body)
{
    TakenAssertions().clear();
    const AssertHandler previous = SetAssertHandler(&TakeAssertion);
    body();
    SetAssertHandler(previous);
    std::vector<std::string> taken;
    taken.swap(TakenAssertions());
    return taken;
}

inline std::vector<std::string> IfAssertionsOn(const std::vector<std::string>& expressions)
{
    return TARN_ASSERTIONS ? expressions : std::vector<std::string>();
}

} // namespace test
} // namespace tarn
