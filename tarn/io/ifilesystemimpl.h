// The interface behind CFileSystem: makes file names, reports file information, opens, reads and closes
// input streams. CFileSystemBasicImpl is the implementation installed at start-up.
#pragma once

#include "tarn/io/cfilename.h"
#include "tarn/io/cfilestreamhandle.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class IFileSystemImpl
{
public:
    virtual ~IFileSystemImpl() {}
    virtual CFileName MakeFileName(const CPath& path, const CPath& root) = 0;
    virtual CFileInfo GetFileInfo(const CFileName& file) = 0;
    // A handle on the opened file, or null.
    virtual CSmartPtr<CFileStreamHandle> Open(const CFileName& file) = 0;
    // Reads up to size characters into buffer; a null handle reads nothing.
    virtual void Read(const CSmartPtr<CFileStreamHandle>& handle, char* buffer, int size) = 0;
    // Lets go of the handle.
    virtual void Close(CSmartPtr<CFileStreamHandle>& handle) = 0;
};

} // namespace tarn
