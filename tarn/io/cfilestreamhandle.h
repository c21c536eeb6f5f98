// An input file stream opened for reading, shared through CSmartPtr<CFileStreamHandle>: the stream
// closes when the last holder lets go. The file is read whole when the handle is made, through the one
// bounded regular-file read: a FIFO, a device or a folder gives a handle that is not good.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

namespace tarn
{

class CFileStreamHandle
{
public:
    // The largest file a stream reads; a larger one gives a handle that is not good.
    static constexpr std::size_t kLargestFile = 64u * 1024 * 1024;

    explicit CFileStreamHandle(const std::string& path);
    virtual ~CFileStreamHandle() {}

    CFileStreamHandle(const CFileStreamHandle&) = delete;
    CFileStreamHandle& operator=(const CFileStreamHandle&) = delete;

    bool IsGood() const { return myOpened && myStream.good(); }
    std::istream& GetStream() { return myStream; }

private:
    bool myOpened;
    std::istringstream myStream;
};

} // namespace tarn
