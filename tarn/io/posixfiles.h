// The few POSIX file calls the file layer stands on: the working directory and a file-status lookup
// (reading a whole regular file is utils/file's, below every reader). No wildcard matching: a name finds
// exactly that file or directory.
#pragma once

#include <string>

namespace tarn
{

struct CFoundFile
{
    bool isDirectory = false;
    int size = 0;      // bytes, clamped to the int range
    int writeTime = 0; // seconds since 1970, clamped to the int range
};

// The working directory, however long its path; false and an empty text when it cannot be read (a
// removed directory, no permission).
bool PosixGetWorkingDirectory(std::string& directory);

// Looks the path up; false when it does not exist.
bool PosixFindFile(const std::string& path, CFoundFile& found);

} // namespace tarn
