// Self-test of the file-system singleton: with the basic implementation installed it answers as a
// CFileSystemBasicImpl does, for the test's own source (which need not exist where the program runs).
#include "tarn/io/cfilesystem.h"
#include "tarn/io/cfilesystembasicimpl.h"
#include "tarn/io/tests/filetestsupport.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

#include <string>

namespace
{

using tarn::CFileInfo;

bool SameInfo(const CFileInfo& a, const CFileInfo& b)
{
    return a.size == b.size && a.writeTime == b.writeTime && a.exists == b.exists;
}

int CFileSystemTest()
{
    tarn::CFileSystem* files = tarn::CFileSystem::GetSingletonPtr();
    const CFileInfo info = files->GetFileInfo(tarn::CFileName(__FILE__));
    tarn_test_assert(SameInfo(tarn::CFileSystemBasicImpl().GetFileInfo(tarn::CFileName(__FILE__)), info));
    tarn_test_equal(tarn::test::FileExists(__FILE__), info.exists);

    const tarn::CFileName made = files->MakeFileName(tarn::CPath(__FILE__), tarn::CPath("/foo/bar"));
    const CFileInfo madeInfo = files->GetFileInfo(made);
    tarn_test_equal(tarn::CFileName(__FILE__).GetAbsolute(), made.GetAbsolute());
    tarn_test_assert(SameInfo(info, madeInfo));

    char buffer[9] = {};
    tarn::CInputStream stream = files->Open(tarn::CFileName(__FILE__));
    stream.Read(buffer, 9);
    stream.Close();
    buffer[8] = 0;
    tarn_test_equal(tarn::test::FileBytes(__FILE__, 0, 8), std::string(buffer));
    return 0;
}

tarn::CTester s_registerCFileSystemTest(&CFileSystemTest, "CFileSystemTest", __FILE__);

} // namespace
