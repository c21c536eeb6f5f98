// Self-test of input streams over the test's own source: reads from the start, two streams at once
// each with its own position, and a closed stream that reads nothing.
#include "tarn/io/cfilesystem.h"
#include "tarn/io/tests/filetestsupport.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

#include <memory>
#include <string>

namespace
{

using tarn::CInputStream;
using tarn::test::FileBytes;

CInputStream OpenOwnSource()
{
    return tarn::CFileSystem::GetSingletonPtr()->Open(tarn::CFileName(__FILE__));
}

int CInputStreamTest()
{
    for (int round = 0; round < 2; ++round)
    {
        char buffer[9] = {};
        CInputStream stream = OpenOwnSource();
        stream.Read(buffer, 9);
        stream.Close();
        buffer[8] = 0;
        tarn_test_equal(FileBytes(__FILE__, 0, 8), std::string(buffer));
    }

    std::unique_ptr<CInputStream> streamA(new CInputStream(OpenOwnSource()));
    std::unique_ptr<CInputStream> streamB(new CInputStream(OpenOwnSource()));
    char a[9] = {};
    char b[9] = {};
    streamA->Read(a, 9);
    streamA->Close();
    a[8] = 0;
    streamB->Read(b, 8);
    b[8] = 0;
    tarn_test_equal(FileBytes(__FILE__, 0, 8), std::string(a));
    tarn_test_equal(FileBytes(__FILE__, 0, 8), std::string(b));
    a[0] = 0;
    streamA->Read(a, 9);
    // Closed: nothing arrives, the zero stays.
    tarn_test_equal('\0', a[0]);
    tarn_test_equal(FileBytes(__FILE__, 1, 7), std::string(a + 1));
    streamB->Read(b, 9);
    b[8] = 0;
    tarn_test_equal(FileBytes(__FILE__, 8, 8), std::string(b));
    streamB.reset();
    streamA.reset();
    return 0;
}

tarn::CTester s_registerCInputStreamTest(&CInputStreamTest, "CInputStreamTest", __FILE__);

} // namespace
