// Self-test of CFileName: the file name and extension of the test's own source path.
#include "tarn/io/cfilename.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

#include <string>

namespace
{

int CFileNameTest()
{
    const tarn::CFileName name(__FILE__);
    tarn_test_equal(std::string("cfilename_test.cpp"), name.GetFilename());
    tarn_test_equal(std::string("cpp"), name.GetExtension());
    return 0;
}

tarn::CTester s_registerCFileNameTest(&CFileNameTest, "CFileNameTest", __FILE__);

} // namespace
