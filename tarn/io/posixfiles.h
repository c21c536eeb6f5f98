// The few POSIX file calls the file layer stands on: the working directory, a file-status lookup, and
// reading a whole regular file (what loaders hand the SDL libraries: a FIFO or a device would block them
// or never end). No wildcard matching: a name finds exactly that file or directory.
#pragma once

#include <cstddef>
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

enum class ReadResult
{
    Ok,
    Missing,    // it does not exist or cannot be opened
    NotRegular, // a folder, a FIFO, a device, a socket
    TooLarge,   // more than the bytes allowed
};

// Reads the whole file into bytes when it is a regular file of at most maxBytes bytes. Opening never
// blocks, whatever the path names.
ReadResult PosixReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes);

} // namespace tarn
