#include "tarn/io/posixfiles.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarn
{

namespace
{

int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

bool PosixGetWorkingDirectory(std::string& directory)
{
    directory.clear();
    // The buffer grows until the path fits: paths have no fixed bound on Linux.
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() > (1u << 24))
            return false;
        buffer.resize(buffer.size() * 2);
    }
    directory = buffer.data();
    return true;
}

bool PosixFindFile(const std::string& path, CFoundFile& found)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    found.isDirectory = S_ISDIR(st.st_mode);
    found.size = ClampToInt(static_cast<long long>(st.st_size));
    found.writeTime = ClampToInt(static_cast<long long>(st.st_mtime));
    return true;
}

ReadResult PosixReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::Missing;
    ReadResult result = ReadResult::Ok;
    struct stat st;
    if (fstat(fd, &st) != 0)
        result = ReadResult::Missing;
    else if (!S_ISREG(st.st_mode))
        result = ReadResult::NotRegular;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        result = ReadResult::TooLarge;
    else
    {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = read(fd, &bytes[done], bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        // A file that shrank while it was read keeps what was there.
        bytes.resize(done);
    }
    close(fd);
    if (result != ReadResult::Ok)
        bytes.clear();
    return result;
}

} // namespace tarn
