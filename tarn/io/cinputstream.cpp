/*
 * Pairs an open file handle with the implementation that serves it. Copies share one handle, and
 * so one read position, and the destructor closes whatever is still held.
 */
#include "tarn/io/cinputstream.h"

#include "tarn/io/ifilesystemimpl.h"

namespace tarn
{

CInputStream::CInputStream() {}

CInputStream::CInputStream(const CSmartPtr<IFileSystemImpl>& impl, const CSmartPtr<CFileStreamHandle>& handle)
    : myImpl(impl), myHandle(handle)
{
}

CInputStream::CInputStream(const CInputStream& other) : myImpl(other.myImpl), myHandle(other.myHandle) {}

CInputStream& CInputStream::operator=(const CInputStream& other)
{
    myImpl = other.myImpl;
    myHandle = other.myHandle;
    return *this;
}

CInputStream::~CInputStream()
{
    Close();
}

bool CInputStream::IsOpen() const
{
    return myImpl.IsValid();
}

void CInputStream::Read(char* buffer, int size)
{
    if (IsOpen())
        myImpl->Read(myHandle, buffer, size);
}

void CInputStream::Close()
{
    // Makes a second Close do nothing, such as the destructor's after an explicit one.
    if (!IsOpen())
        return;
    // The implementation is released last because it is still needed to close the handle.
    myImpl->Close(myHandle);
    myHandle.Release();
    myImpl.Release();
}

} // namespace tarn
