// An input stream read through a file-system implementation. It is open while it holds the
// implementation (also when the file was missing: then its handle is null and it reads nothing).
// Copies share the implementation and the handle; the file closes when the last holder lets go.
// Destruction closes the stream.
#pragma once

#include "tarn/io/cfilestreamhandle.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class IFileSystemImpl;

class CInputStream
{
public:
    CInputStream();
    CInputStream(const CSmartPtr<IFileSystemImpl>& impl, const CSmartPtr<CFileStreamHandle>& handle);
    CInputStream(const CInputStream& other);
    CInputStream& operator=(const CInputStream& other);
    ~CInputStream();

    bool IsOpen() const;
    // Up to size characters into buffer; nothing when closed.
    void Read(char* buffer, int size);
    // Hands the handle back to the implementation and lets go of both; nothing when closed.
    void Close();

private:
    CSmartPtr<IFileSystemImpl> myImpl;
    CSmartPtr<CFileStreamHandle> myHandle;
};

} // namespace tarn
