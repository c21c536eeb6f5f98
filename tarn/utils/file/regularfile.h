// Whole regular files in and out without ever blocking: every file the engine reads goes through
// PosixReadRegularFile with a size cap of the reader's own. A FIFO, a device, a folder or a symlink to
// one is refused before it is opened (opening some devices acts, the open of a FIFO waits for the other
// side, a device never ends, and the program's signal handler restarts a blocked call, so a quit would
// wait too). A read that fails part-way gives no bytes.
//
//     std::string bytes;
//     if (PosixReadRegularFile(file, bytes, kLargestSpriteFile) != ReadResult::Ok) ...   // own message
//     if (!ReadRegularFileOrLog(file, bytes, kLargestScript)) return;  // refusals logged, missing silent
//     PosixWriteRegularFile(file, line, WriteMode::Append);            // a FIFO or device is refused
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace tarn
{

enum class ReadResult
{
    Ok,
    Missing,    // it does not exist or cannot be opened
    NotRegular, // a folder, a FIFO, a device, a socket
    TooLarge,   // more than the bytes allowed
    ReadFailed, // a read failed part-way
    Stopped,    // the reader asked to stop between two pieces
    Refused,    // the reader refused the file by its first piece
};

// The bytes read at a time.
const std::size_t kReadPiece = 1u << 20;

// What a reader of large files is asked while its file is read (either may be empty): whether to stop,
// before each piece; and once the first piece is in, whether to refuse the file by it, given the size of
// the whole file.
struct CReadQuestions
{
    std::function<bool()> stopped;
    std::function<bool(const std::string& first, std::uint64_t size)> refused;
};

// Reads the whole file into bytes when it is a regular file of at most maxBytes bytes. Opening never
// blocks, whatever the path names.
ReadResult PosixReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes,
                                const CReadQuestions& questions = CReadQuestions());

// The same read for readers that log nothing of their own: a missing file gives false silently, a
// refused one false and the error line "Not a regular file: " + path or "File too large: " + path, and
// one whose read failed false and "Could not read file: " + path.
bool ReadRegularFileOrLog(const std::string& path, std::string& bytes, std::size_t maxBytes);

using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t count);

namespace test
{
// For tests only: the call the read goes through (null restores read(2)); returns the previous one.
ReadCall SetReadCall(ReadCall call);
} // namespace test

enum class WriteMode
{
    Replace, // the file is created or emptied first
    Append,  // the file is created or written at its end
};

enum class WriteResult
{
    Ok,
    Failed,     // it cannot be opened or written
    NotRegular, // an existing folder, FIFO, device or socket, or a symlink to one
};

// Writes bytes to a regular file. Opening never blocks: what is not a regular file is left untouched.
WriteResult PosixWriteRegularFile(const std::string& path, const std::string& bytes, WriteMode mode);

} // namespace tarn
