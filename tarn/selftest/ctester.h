// CTester: the registry of the built-in self-tests. Each test source file registers its tests during
// static initialisation with one static object per test, built by the registering constructor:
//
//     static tarn::CTester s_registerStringTest(&StringTest, "StringTest", __FILE__);
//
// That object's own list stays empty; the test goes into the one registry, CTester::GetSingletonPtr(),
// a CStaticSingleton made on first use and never deleted. The first registration of a run also makes
// the logger. The "unittest" task (ctaskunittest.h) runs every registered test in registration order.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/selftest/ctestrecord.h"

#include <string>
#include <vector>

namespace tarn
{

class CTester : public CStaticSingleton<CTester>
{
public:
    // The empty registry.
    CTester();
    // Appends {function, name, file} to the registry and logs "Registered test: " and the name.
    CTester(TestFunction function, const std::string& name, const std::string& file);

    unsigned GetTestCount() const;
    // Indices run from 0 to GetTestCount() - 1; they are not checked.
    std::string GetTestName(unsigned i) const;
    std::string GetTestFile(unsigned i) const;
    // Empties both failure texts, then runs test i; non-zero means failed.
    int RunTest(unsigned i) const;

    // The texts the failed test assertion left (testassert.h).
    std::string GetFailedAssert() const;
    std::string GetFailedAssertExtra() const;

private:
    std::vector<CTestRecord> myTests;
};

} // namespace tarn
