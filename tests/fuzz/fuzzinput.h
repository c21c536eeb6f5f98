// Helper of the fuzz targets: the input bytes written to the file the loader under test reads. Each
// process has a file of its own, so that the jobs of a run with -jobs never read each other's inputs;
// the process id in its name has a fixed width, so that the name's length is the same in every run.
//
//     static const tarn::fuzz::InputFile input("fuzz_wave_input", ".wav");
//     if (!input.Write(data, size))
//         return 0;
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace tarn
{
namespace fuzz
{

// False where the file cannot be made.
inline bool WriteInput(const char* file, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(file, "wb");
    if (!out)
        return false;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return true;
}

// The input file of this process, in the working folder, removed when the process ends.
class InputFile
{
public:
    InputFile(const char* stem, const char* extension)
    {
        char pid[16];
        std::snprintf(pid, sizeof(pid), "_%07d", static_cast<int>(getpid()));
        myName = std::string(stem) + pid + extension;
    }
    ~InputFile() { std::remove(myName.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const char* Name() const { return myName.c_str(); }
    bool Write(const uint8_t* data, size_t size) const { return WriteInput(myName.c_str(), data, size); }

private:
    std::string myName;
};

} // namespace fuzz
} // namespace tarn
