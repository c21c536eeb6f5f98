// The default file-system implementation over the POSIX calls of posixfiles.h: file information from a
// file-status call, input through the bounded regular-file read (cfilestreamhandle.h). Building one
// makes the working directory the current root (kept as it was when the working directory cannot be
// read). One is built and installed into CFileSystem during start-up.
#pragma once

#include "tarn/io/ifilesystemimpl.h"

namespace tarn
{

class CFileSystemBasicImpl : public IFileSystemImpl
{
public:
    CFileSystemBasicImpl();

    // A file name copied from the path; root is not used.
    CFileName MakeFileName(const CPath& path, const CPath& root) override;
    // {size, write time, true} for a file, {0, 0, true} for a directory, cleared when not found.
    CFileInfo GetFileInfo(const CFileName& file) override;
    // Null for a missing file or one that is not read: not a regular file ("Not a regular file: " + its
    // name in the log), or larger than CFileStreamHandle::kLargestFile ("File too large: " + its name).
    CSmartPtr<CFileStreamHandle> Open(const CFileName& file) override;
    void Read(const CSmartPtr<CFileStreamHandle>& handle, char* buffer, int size) override;
    void Close(CSmartPtr<CFileStreamHandle>& handle) override;
};

} // namespace tarn
