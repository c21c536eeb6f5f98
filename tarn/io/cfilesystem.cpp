/*
 * Passes each request on to the installed implementation, testing for null before every use.
 */
#include "tarn/io/cfilesystem.h"

namespace tarn
{

CFileSystem::CFileSystem() {}

void CFileSystem::SetImplementation(const CSmartPtr<IFileSystemImpl>& impl)
{
    myImpl = impl;
}

CFileName CFileSystem::MakeFileName(const CPath& path, const CPath& root)
{
    if (myImpl.IsNull())
        return CFileName();
    return myImpl->MakeFileName(path, root);
}

CFileInfo CFileSystem::GetFileInfo(const CFileName& file)
{
    if (myImpl.IsNull())
        return CFileInfo();
    return myImpl->GetFileInfo(file);
}

CInputStream CFileSystem::Open(const CFileName& file)
{
    if (myImpl.IsNull())
        return CInputStream();
    // The stream gets the implementation along with the handle, so it reads and closes through the
    // one that opened it, even after SetImplementation.
    return CInputStream(myImpl, myImpl->Open(file));
}

} // namespace tarn
