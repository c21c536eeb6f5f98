/*
 * Answers file queries with a status lookup and opens files by loading them whole into a shared
 * handle, which Read then consumes and Close lets go. A static object at the end installs one
 * instance before main.
 */
#include "tarn/io/cfilesystembasicimpl.h"

#include "tarn/io/cfilesystem.h"
#include "tarn/io/posixfiles.h"

namespace tarn
{

CFileSystemBasicImpl::CFileSystemBasicImpl()
{
    std::string directory;
    if (PosixGetWorkingDirectory(directory))
        SetCurrentRoot(directory);
}

CFileName CFileSystemBasicImpl::MakeFileName(const CPath& path, const CPath& /*root*/)
{
    return CFileName(path);
}

CFileInfo CFileSystemBasicImpl::GetFileInfo(const CFileName& file)
{
    CFileInfo info;
    CFoundFile found;
    if (!PosixFindFile(file.GetAbsolute(), found))
        return info;
    // A directory counts as existing but keeps size and write time at 0.
    if (!found.isDirectory)
    {
        info.size = found.size;
        info.writeTime = found.writeTime;
    }
    info.exists = true;
    return info;
}

CSmartPtr<CFileStreamHandle> CFileSystemBasicImpl::Open(const CFileName& file)
{
    // Exists goes through the CFileSystem singleton, so the installed implementation answers it.
    if (!file.Exists())
        return CSmartPtr<CFileStreamHandle>();
    CSmartPtr<CFileStreamHandle> handle(new CFileStreamHandle(file.GetAbsolute()));
    // A directory passes the test above and is turned away here, while an empty regular file still
    // opens.
    if (!handle->IsGood())
        handle.Release();
    return handle;
}

void CFileSystemBasicImpl::Read(const CSmartPtr<CFileStreamHandle>& handle, char* buffer, int size)
{
    if (handle.IsNull() || !buffer || size <= 0)
        return;
    // When fewer than size bytes remain, those are copied and the rest of the buffer is left
    // untouched.
    handle->GetStream().read(buffer, size);
}

void CFileSystemBasicImpl::Close(CSmartPtr<CFileStreamHandle>& handle)
{
    handle.Release();
}

namespace
{

// Start-up installation: the working directory becomes the current root, and the file system gets its
// implementation before main runs.
struct CBasicImplInstaller
{
    CBasicImplInstaller()
    {
        CFileSystem::GetSingletonPtr()->SetImplementation(
            CSmartPtr<IFileSystemImpl>(new CFileSystemBasicImpl));
    }
};
CBasicImplInstaller s_basicImplInstaller;

} // namespace

} // namespace tarn
