#include "tarn/io/posixfiles.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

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

bool PosixGetWorkingDirectory(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    if (getcwd(buffer, static_cast<size_t>(size)) == nullptr)
    {
        buffer[0] = '\0';
        return false;
    }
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

} // namespace tarn
