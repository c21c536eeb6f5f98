// The few POSIX file calls the file layer stands on: the working directory and a file-status lookup.
// No wildcard matching: a name finds exactly that file or directory.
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

// Writes the working directory into buffer (size bytes). On failure (too deep for the buffer, removed
// directory, null buffer) returns false and leaves buffer empty when it has room.
bool PosixGetWorkingDirectory(char* buffer, int size);

// Looks the path up; false when it does not exist.
bool PosixFindFile(const std::string& path, CFoundFile& found);

} // namespace tarn
