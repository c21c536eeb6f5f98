/*
 * Asks the system for the working directory or one path's status, and narrows the size and time to
 * the int fields of CFoundFile.
 */
#include "tarn/io/posixfiles.h"

#include <cerrno>
#include <climits>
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
        // ERANGE means the buffer was too small; another error ends the attempt. Doubling from 256
        // stops after a try with 33554432 bytes.
        if (errno != ERANGE || buffer.size() > (1u << 24))
            return false;
        buffer.resize(buffer.size() * 2);
    }
    directory = buffer.data();
    return true;
}

bool PosixFindFile(const std::string& path, CFoundFile& found)
{
    // stat follows symbolic links, so a link reports its target. On failure found stays untouched.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    found.isDirectory = S_ISDIR(st.st_mode);
    found.size = ClampToInt(static_cast<long long>(st.st_size));
    found.writeTime = ClampToInt(static_cast<long long>(st.st_mtime));
    return true;
}

} // namespace tarn
