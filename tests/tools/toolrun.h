// Helpers of the tools/ script tests: run a command and keep its status and output, write a tree of
// small files.
#pragma once

#include "tests/support/files.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace tarn
{
namespace test
{

struct Outcome
{
    int status; // the exit status; -1 when the command did not exit
    std::string output;
};

// Runs the command through the shell, its standard error joined to its output.
inline Outcome RunCommand(const std::string& command)
{
    Outcome out{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.output.append(buffer, n);
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Writes the files (path, text) below the folder, making the folders on the way.
inline void WriteTree(const std::string& root, const std::vector<std::pair<std::string, std::string>>& files)
{
    mkdir(root.c_str(), 0755);
    for (const auto& file : files)
    {
        for (std::string::size_type slash = file.first.find('/'); slash != std::string::npos;
             slash = file.first.find('/', slash + 1))
            mkdir((root + "/" + file.first.substr(0, slash)).c_str(), 0755);
        WriteFile(root + "/" + file.first, file.second);
    }
}

} // namespace test
} // namespace tarn
