#include "tarn/utils/file/regularfile.h"

#include "tarn/utils/logger/clogger.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn
{

namespace
{

ReadCall s_read = &read;

bool IsRegular(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes written whole, past interrupted and partial writes.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Reads from the descriptor into bytes until they hold `until` bytes or the file ends, past interrupted
// and partial reads; false when a read fails.
bool ReadInto(int fd, std::string& bytes, std::size_t until)
{
    std::size_t done = bytes.size();
    bytes.resize(until);
    while (done < until)
    {
        const ssize_t got = s_read(fd, &bytes[done], until - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// The file's bytes a piece at a time, asking the questions. Once the first piece has passed, the rest
// is reserved, so that no piece moves those before it. A file that shrank while it was read keeps what
// was there.
ReadResult ReadPieces(int fd, std::size_t size, const CReadQuestions& questions, std::string& bytes)
{
    for (bool first = true; first || bytes.size() < size; first = false)
    {
        if (questions.stopped && questions.stopped())
            return ReadResult::Stopped;
        const std::size_t before = bytes.size();
        if (!ReadInto(fd, bytes, before + std::min(kReadPiece, size - before)))
            return ReadResult::ReadFailed;
        if (first && questions.refused && questions.refused(bytes, size))
            return ReadResult::Refused;
        if (first)
            bytes.reserve(size);
        if (bytes.size() == before)
            break;
    }
    return ReadResult::Ok;
}

} // namespace

ReadResult PosixReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes,
                                const CReadQuestions& questions)
{
    bytes.clear();
    // Opening some device nodes already acts: only what stat shows as a regular file is opened.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return ReadResult::Missing;
    if (!S_ISREG(st.st_mode))
        return ReadResult::NotRegular;
    // O_NONBLOCK and the fstat below in case a FIFO or device takes the name after the look-up: the
    // open of a FIFO would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::Missing;
    ReadResult result = ReadResult::Ok;
    if (fstat(fd, &st) != 0)
        result = ReadResult::Missing;
    else if (!S_ISREG(st.st_mode))
        result = ReadResult::NotRegular;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        result = ReadResult::TooLarge;
    else
        result = ReadPieces(fd, static_cast<std::size_t>(st.st_size), questions, bytes);
    close(fd);
    if (result != ReadResult::Ok)
        std::string().swap(bytes);
    return result;
}

bool ReadRegularFileOrLog(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    switch (PosixReadRegularFile(path, bytes, maxBytes))
    {
    case ReadResult::Ok:
        return true;
    case ReadResult::Missing:
        break;
    case ReadResult::NotRegular:
        GetLogger()->Error() << "Not a regular file: " << path << std::endl;
        break;
    case ReadResult::TooLarge:
        GetLogger()->Error() << "File too large: " << path << std::endl;
        break;
    case ReadResult::ReadFailed:
        GetLogger()->Error() << "Could not read file: " << path << std::endl;
        break;
    case ReadResult::Stopped:
    case ReadResult::Refused:
        break; // not asked for here
    }
    return false;
}

namespace test
{

ReadCall SetReadCall(ReadCall call)
{
    const ReadCall previous = s_read;
    s_read = call ? call : &read;
    return previous;
}

} // namespace test

WriteResult PosixWriteRegularFile(const std::string& path, const std::string& bytes, WriteMode mode)
{
    // An existing FIFO, device or folder is refused before the open, which would block or change it.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return WriteResult::NotRegular;
    // O_NONBLOCK in case one takes the name after the look-up: the open of a FIFO without a reader then
    // fails at once (ENXIO) instead of waiting for one.
    const int flags =
        O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        return errno == ENXIO || errno == EISDIR ? WriteResult::NotRegular : WriteResult::Failed;
    WriteResult result = WriteResult::Ok;
    if (!IsRegular(fd))
        result = WriteResult::NotRegular;
    else if (!WriteAll(fd, bytes))
        result = WriteResult::Failed;
    if (close(fd) != 0 && result == WriteResult::Ok)
        result = WriteResult::Failed;
    return result;
}

} // namespace tarn
