// Test helper: a child process whose address space is held to what it maps now and a few megabytes more
// (RLIMIT_AS), so that a larger allocation fails there as it does on a machine out of memory. The
// sanitizers' build maps terabytes of shadow memory at its start and cannot run under such a limit:
// there the limit is not set and the caller skips.
//
// The large file such a child reads is written a piece at a time: a string of its size, once freed,
// would leave its room in the parent's heap for the child to find.
//
//     WriteLargeFile("large.bmp", header, 72u << 20, '\x40');
//     if (!kAddressLimitWorks) GTEST_SKIP();
//     TimedChild child([] { LimitAddressSpace(16 << 20); return Load(file) ? "loads" : "refused"; });
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace tarn
{
namespace test
{

#if defined(__SANITIZE_ADDRESS__)
const bool kAddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kAddressLimitWorks = false;
#else
const bool kAddressLimitWorks = true;
#endif
#else
const bool kAddressLimitWorks = true;
#endif

// The bytes the calling process maps now (VmSize), 0 where /proc does not say.
inline std::size_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 7, "VmSize:") == 0)
            return std::size_t(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// Writes the header then `count` bytes of `fill`, a mebibyte at a time.
inline void WriteLargeFile(const std::string& path, const std::string& header, std::size_t count, char fill)
{
    std::ofstream out(path, std::ios::binary);
    out << header;
    const std::string piece(std::size_t(1) << 20, fill);
    for (std::size_t left = count; left > 0;)
    {
        const std::size_t n = left < piece.size() ? left : piece.size();
        out.write(piece.data(), std::streamsize(n));
        left -= n;
    }
}

// Holds the calling process to what it maps now and `headroom` bytes more; false where it cannot.
inline bool LimitAddressSpace(std::size_t headroom)
{
    const std::size_t mapped = MappedBytes();
    if (!kAddressLimitWorks || mapped == 0)
        return false;
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = rlim_t(mapped + headroom);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace test
} // namespace tarn
