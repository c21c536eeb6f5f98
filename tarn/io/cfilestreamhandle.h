// An input file stream opened for reading, shared through CSmartPtr<CFileStreamHandle>: the stream
// closes when the last holder lets go.
#pragma once

#include <fstream>
#include <string>

namespace tarn
{

class CFileStreamHandle
{
public:
    explicit CFileStreamHandle(const std::string& path) : myStream(path.c_str(), std::ios::in) {}
    virtual ~CFileStreamHandle() { myStream.close(); }

    CFileStreamHandle(const CFileStreamHandle&) = delete;
    CFileStreamHandle& operator=(const CFileStreamHandle&) = delete;

    bool IsGood() const { return myStream.good(); }
    std::ifstream& GetStream() { return myStream; }

private:
    std::ifstream myStream;
};

} // namespace tarn
