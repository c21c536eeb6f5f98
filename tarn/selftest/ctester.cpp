/*
 * Keeps the list of self-tests and runs them by index. The registering constructor fills the
 * singleton's list, and RunTest and the two failure getters share the texts kept in
 * testassert.cpp.
 */
#include "tarn/selftest/ctester.h"

#include "tarn/selftest/testassert.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

CTester::CTester() {}

CTester::CTester(TestFunction function, const std::string& name, const std::string& file)
{
    GetSingletonPtr()->myTests.push_back(CTestRecord(function, name, file));
    *GetLogger() << "Registered test: " << name << std::endl;
}

unsigned CTester::GetTestCount() const
{
    return static_cast<unsigned>(myTests.size());
}

std::string CTester::GetTestName(unsigned i) const
{
    return myTests[i].GetName();
}

std::string CTester::GetTestFile(unsigned i) const
{
    return myTests[i].GetFile();
}

int CTester::RunTest(unsigned i) const
{
    // Otherwise a test that returns non-zero by itself would show the texts of an earlier failure.
    test::ClearFailure();
    return myTests[i].GetFunction()();
}

std::string CTester::GetFailedAssert() const
{
    return test::GetFailedAssertText();
}

std::string CTester::GetFailedAssertExtra() const
{
    return test::GetFailedAssertExtraText();
}

} // namespace tarn
