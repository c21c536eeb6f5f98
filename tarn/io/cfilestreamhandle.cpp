/*
 * Loads a whole file into a memory stream and remembers whether the read succeeded.
 */
#include "tarn/io/cfilestreamhandle.h"

#include "tarn/utils/file/regularfile.h"

namespace tarn
{

CFileStreamHandle::CFileStreamHandle(const std::string& path) : myOpened(false)
{
    std::string bytes;
    myOpened = ReadRegularFileOrLog(path, bytes, kLargestFile);
    myStream.str(bytes);
}

} // namespace tarn
