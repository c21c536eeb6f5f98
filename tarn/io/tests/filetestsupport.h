// What the file self-tests compare with: a source file's bytes read straight from the disk, through the
// same bounded regular-file read as every reader of the engine.
#pragma once

#include "tarn/io/cfilestreamhandle.h"
#include "tarn/utils/file/regularfile.h"

#include <string>

namespace tarn
{
namespace test
{

// The file's bytes from offset on, at most count of them; "" when it cannot be read.
inline std::string FileBytes(const std::string& file, size_t offset, size_t count)
{
    std::string all;
    PosixReadRegularFile(file, all, CFileStreamHandle::kLargestFile);
    return offset < all.size() ? all.substr(offset, count) : std::string();
}

inline bool FileExists(const std::string& file)
{
    std::string all;
    return PosixReadRegularFile(file, all, CFileStreamHandle::kLargestFile) == ReadResult::Ok;
}

} // namespace test
} // namespace tarn
