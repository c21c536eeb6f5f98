// Self-test of CPath: building, copying and assigning paths, read relative to the root.
#include "tarn/io/cpath.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

#include <string>

namespace
{

using tarn::CPath;

// The path that the string test trims.
const char* const kSixWordPath = "tarn/utils/string/tests/six/words";

bool RelativeIs(const CPath& path, const std::string& expected)
{
    return path.GetRelativeToRoot() == expected;
}

int BuildAndAssign()
{
    const CPath p(kSixWordPath);
    const CPath copy(p);
    const CPath empty;
    CPath s("");
    tarn_test_assert(RelativeIs(p, kSixWordPath));
    tarn_test_assert(RelativeIs(copy, kSixWordPath));
    tarn_test_assert(empty == s);
    s = CPath(".");
    tarn_test_assert(empty == s);
    s = CPath(std::string("."));
    tarn_test_assert(empty == s);
    s = p;
    tarn_test_assert(RelativeIs(s, kSixWordPath));
    tarn_test_assert(s == p);
    return 0;
}

int CPathTest()
{
    if (const int failed = BuildAndAssign())
        return failed;
    return 0;
}

tarn::CTester s_registerCPathTest(&CPathTest, "CPathTest", __FILE__);

} // namespace
