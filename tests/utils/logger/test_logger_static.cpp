// Logging from a static initialiser: the line started there, before the logger's own file has been
// initialised, must still be whole when main runs.
#include "tarn/utils/logger/clogger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace tarn;

namespace
{

struct Recorder : CLogListener
{
    void Print(const std::string& text, int level) override { got.emplace_back(text, level); }
    std::vector<std::pair<std::string, int>> got;
};

std::vector<std::pair<std::string, int>>* s_seenAtStart = nullptr;

// Ends, before any test runs, the line that the static initialiser below left pending.
class FinishEarlyLine : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Recorder rec;
        GetLogger()->AddListener(&rec);
        *GetLogger() << std::endl;
        GetLogger()->RemoveListener(&rec);
        s_seenAtStart = new std::vector<std::pair<std::string, int>>(rec.got);
    }
    void TearDown() override
    {
        delete s_seenAtStart;
        s_seenAtStart = nullptr;
    }
};

bool StartEarlyLine()
{
    GetLogger()->Warning() << "early " << 1;
    ::testing::AddGlobalTestEnvironment(new FinishEarlyLine);
    return true;
}

const bool s_started = StartEarlyLine();

} // namespace

TEST(LoggerStatic, LineStartedInAStaticInitialiserSurvives)
{
    ASSERT_TRUE(s_started);
    ASSERT_NE(nullptr, s_seenAtStart);
    const std::vector<std::pair<std::string, int>> expected = {{"early 1\n", 2}};
    EXPECT_EQ(expected, *s_seenAtStart);
}
