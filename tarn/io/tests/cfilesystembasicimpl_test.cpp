// Self-test of the basic file-system implementation used directly: the test's own source is there
// (with its size) exactly when the disk has it.
#include "tarn/io/cfilesystembasicimpl.h"
#include "tarn/io/tests/filetestsupport.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

#include <string>

namespace
{

int CFileSystemBasicImplTest()
{
    tarn::CFileSystemBasicImpl files;
    const tarn::CFileInfo info = files.GetFileInfo(tarn::CFileName(__FILE__));
    const tarn::CFileName made = files.MakeFileName(tarn::CPath(__FILE__), tarn::CPath("/foo/bar"));
    const tarn::CFileInfo madeInfo = files.GetFileInfo(made);
    tarn_test_equal(tarn::test::FileExists(__FILE__), info.exists);
    tarn_test_equal(static_cast<int>(tarn::test::FileBytes(__FILE__, 0, 1 << 20).size()), info.size);
    tarn_test_assert(madeInfo.exists == info.exists && madeInfo.size == info.size);
    return 0;
}

tarn::CTester s_registerCFileSystemBasicImplTest(&CFileSystemBasicImplTest, "CFileSystemBasicImplTest",
                                                 __FILE__);

} // namespace
