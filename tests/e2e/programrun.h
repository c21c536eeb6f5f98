// Runs the real program: copies it, the start-up script and any fixtures into a fresh scratch folder,
// runs it there with a timeout and returns its exit status and the lines of its "log.txt". A failed run
// prints the program's "stderr.txt" (and any sanitizer report) so that the cause shows.
#pragma once

#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/selftests.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarn
{
namespace test
{

struct ProgramResult
{
    // The exit code, or 128 + the signal that ended the program; 124 after the timeout.
    int status;
    // "log.txt" without line ends.
    std::vector<std::string> log;
};

// The header lines every run's "log.txt" starts with.
const size_t kLogHeaderLines = 5;

// The lines every run logs after its header, before the script runs: one registration line per built-in
// self-test, then the warnings of the picture loads of the default window that the widget registrations
// build.
inline std::vector<std::string> MakeStartUpLines()
{
    std::vector<std::string> lines;
    for (const std::string& line : RegistrationLines())
        lines.push_back("( ) " + line);
    lines.insert(lines.end(), 4,
                 "(!) Gfx::LoadImage() - no GFXFactory given, cannot create graphics surface.");
    return lines;
}
const std::vector<std::string> kStartUpLines = MakeStartUpLines();

// The index of the first line after the header and the start-up lines.
inline size_t LogBodyStart(const ProgramResult& result)
{
    size_t i = kLogHeaderLines;
    for (size_t j = 0; j < kStartUpLines.size() && i < result.log.size() && result.log[i] == kStartUpLines[j];
         ++j)
        ++i;
    return i < result.log.size() ? i : result.log.size();
}

// The lines of "log.txt" after its header and start-up lines, each ended by "\n".
inline std::string LogBody(const ProgramResult& result)
{
    std::string out;
    for (size_t i = LogBodyStart(result); i < result.log.size(); ++i)
        out += result.log[i] + "\n";
    return out;
}

// A library version as the start-up lines write it: "1.2.15".
inline std::string VersionText(int major, int minor, int patch)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

class ProgramRun
{
public:
    // Seconds before the program is stopped.
    static const int kTimeout = 30;

    // The program runs in the scratch folder, or in a subfolder of it made here ("a/b/c").
    explicit ProgramRun(const std::string& subfolder = std::string()) : myFolder(myDir.Path())
    {
        std::string::size_type start = 0;
        while (start < subfolder.size())
        {
            std::string::size_type end = subfolder.find('/', start);
            if (end == std::string::npos)
                end = subfolder.size();
            myFolder += "/" + subfolder.substr(start, end - start);
            mkdir(myFolder.c_str(), 0755);
            start = end + 1;
        }
        Copy(TARN_PROGRAM, File("tarn"));
    }

    // The folder the program runs in.
    const std::string& Folder() const { return myFolder; }
    std::string File(const std::string& name) const { return myFolder + "/" + name; }

    // A launched run that was not waited for is stopped.
    ~ProgramRun()
    {
        if (myChild > 0)
        {
            kill(myChild, SIGTERM);
            Reap(myChild);
        }
    }

    void WriteFile(const std::string& name, const std::string& text) { test::WriteFile(File(name), text); }

    bool Exists(const std::string& name) const
    {
        struct stat info;
        return stat(File(name).c_str(), &info) == 0;
    }

    // A file of the scratch folder; "" when it cannot be read.
    std::string Read(const std::string& name) const { return ReadFile(File(name)); }

    // Ends the next runs with SIGTERM after this many seconds (the status is then the program's own:
    // 0 when it quit, 143 when the signal ended it); SIGKILL follows killAfter seconds later if it hangs.
    void StopAfter(const std::string& seconds, const std::string& killAfter = "5")
    {
        myStopAfter = seconds;
        myKillAfter = killAfter;
    }

    // Runs the program with this start-up script; without a script, "autoexec.txt" is left as it is.
    ProgramResult Run(const char* script)
    {
        Launch(script);
        return Wait();
    }

    // Run() for runs that StopAfter ends: SDL's signal handler can hang a program that polls events, and
    // the SIGKILL then ends it; such a run is tried again, three times in all.
    ProgramResult RunUntilStopped(const char* script)
    {
        ProgramResult result;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            result = Run(script);
            if (result.status != 128 + SIGKILL)
                break;
        }
        return result;
    }

    // Starts the program with this script in the background, for a test that acts on the running
    // program; Wait() then answers as Run() does.
    void Launch(const char* script)
    {
        if (script)
            WriteFile("autoexec.txt", script);
        myChild = Spawn();
    }

    ProgramResult Wait()
    {
        ProgramResult result;
        result.status = Reap(myChild);
        myChild = -1;
        result.log = ReadLines(File("log.txt"));
        if (result.status != 0)
            PrintDiagnostics(result.status);
        return result;
    }

private:
    static void Copy(const std::string& from, const std::string& to)
    {
        std::ifstream in(from.c_str(), std::ios::binary);
        std::ofstream out(to.c_str(), std::ios::binary);
        out << in.rdbuf();
        out.close();
        chmod(to.c_str(), 0755);
    }

    pid_t Spawn()
    {
        const std::string sanitizerLog = File("sanitizer");
        const pid_t child = fork();
        if (child == 0)
        {
            if (chdir(myFolder.c_str()) != 0)
                _exit(126);
            // A sanitizer that reports at exit writes after the program has cleaned up "stderr.txt".
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "log_path=" + sanitizerLog;
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            const std::string seconds = std::to_string(kTimeout);
            if (!myStopAfter.empty())
                execl("/usr/bin/timeout", "timeout", "--preserve-status", "-k", myKillAfter.c_str(),
                      myStopAfter.c_str(), "./tarn", static_cast<char*>(nullptr));
            execl("/usr/bin/timeout", "timeout", "-k", "5", seconds.c_str(), "./tarn",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }

    static int Reap(pid_t child)
    {
        if (child < 0)
            return -1;
        int status = 0;
        if (waitpid(child, &status, 0) != child)
            return -1;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }

    static std::vector<std::string> ReadLines(const std::string& file)
    {
        std::vector<std::string> lines;
        std::ifstream in(file.c_str(), std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    void PrintDiagnostics(int status) const
    {
        std::cerr << "the program ended with status " << status << " in " << myFolder << "\n";
        std::vector<std::string> files = {"stderr.txt"};
        if (DIR* dir = opendir(myFolder.c_str()))
        {
            while (dirent* entry = readdir(dir))
                if (std::string(entry->d_name).compare(0, 9, "sanitizer") == 0)
                    files.push_back(entry->d_name);
            closedir(dir);
        }
        for (const std::string& name : files)
        {
            if (Exists(name))
                std::cerr << "---- " << name << " ----\n" << Read(name) << "\n";
        }
    }

    ScratchDir myDir;
    std::string myFolder;
    std::string myStopAfter;
    std::string myKillAfter;
    pid_t myChild = -1;
};

} // namespace test
} // namespace tarn
