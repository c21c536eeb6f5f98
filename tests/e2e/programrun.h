// Runs the real program: copies it, the start-up script and any fixtures into a fresh scratch folder,
// runs it there with a timeout and returns its exit status and the lines of its "log.txt". The timeout
// counts the program's own processor time, so that a busy machine does not end a run that is slow but
// not stuck, with a wall-clock backstop far beyond. A failed run prints the program's "stderr.txt" (and
// any sanitizer report) so that the cause shows.
#pragma once

#include "tests/support/childrun.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/wait.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarn
{
namespace test
{

struct ProgramResult
{
    // The exit code, or 128 + the signal that ended the program; 124 after the timeout (of either kind).
    int status;
    // "log.txt" without line ends.
    std::vector<std::string> log;
    // The processor time the program used, in seconds.
    double cpuSeconds = 0.0;
};

// Start-up lines: every run's "log.txt" starts with the header (LogHeaderPatterns, one pattern a line),
// then the lines that registrations and warnings write before the script runs (StartupLinePatterns: any
// number of them, in any order). Tests find lines by what they say after StartupLineCount(log) lines and
// never count from the header. Work that adds a line at start-up adds its pattern to StartupLinePatterns
// here, and every e2e test then skips it:
//
//     std::string body = LogBody(result);            // the lines after the start-up lines
//     size_t first = StartupLineCount(result.log);   // the index of the first of them

// The header, line by line.
inline const std::vector<std::regex>& LogHeaderPatterns()
{
    static const std::vector<std::regex> patterns = {
        std::regex(R"(\( \) -{62})"),
        std::regex(R"(\( \) New log created on [A-Z][a-z]{2},[A-Z][a-z]{2} \d\d,\d\d:\d\d [AP]M)"),
        std::regex(R"(\( \) Using Tarn version .*)"),
        std::regex(R"(\( \) Build in .* at .*)"),
        std::regex(R"(\( \) -{62})"),
    };
    return patterns;
}

// The lines that may follow the header before the script's first line.
inline const std::vector<std::regex>& StartupLinePatterns()
{
    static const std::vector<std::regex> patterns = {
        // A built-in self-test registering itself.
        std::regex(R"(\( \) Registered test: .*)"),
        // Registrations that build sprites before any graphics factory exists.
        std::regex(
            R"((\(!\)|<!>) Gfx::\w+\(\) - no GFXFactory given, cannot (create|free) graphics surface\.)"),
    };
    return patterns;
}

// How many lines of the log are start-up lines: the header lines that match, then every line after them
// that matches a start-up pattern.
inline size_t StartupLineCount(const std::vector<std::string>& log)
{
    size_t count = 0;
    for (const std::regex& header : LogHeaderPatterns())
    {
        if (count >= log.size() || !std::regex_match(log[count], header))
            return count;
        ++count;
    }
    auto isStartupLine = [](const std::string& line)
    {
        for (const std::regex& pattern : StartupLinePatterns())
            if (std::regex_match(line, pattern))
                return true;
        return false;
    };
    while (count < log.size() && isStartupLine(log[count]))
        ++count;
    return count;
}

// The lines of "log.txt" after its start-up lines.
inline std::vector<std::string> BodyLines(const ProgramResult& result)
{
    return std::vector<std::string>(result.log.begin() + StartupLineCount(result.log), result.log.end());
}

// The lines of "log.txt" after its start-up lines, each ended by "\n".
inline std::string LogBody(const ProgramResult& result)
{
    std::string out;
    for (const std::string& line : BodyLines(result))
        out += line + "\n";
    return out;
}

// A library version as the start-up lines write it: "1.2.15".
inline std::string VersionText(int major, int minor, int patch)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The processor time of a dozen frames' passes (a frame is due every 16 ms of the engine clock, which
// runs at least as fast as the program's processor time): what a run that logs no frame, as one without
// a screen surface, waits for before it signals, so that the frames it did not draw were due.
const double kFramesCpuSeconds = 0.2;

class ProgramRun
{
public:
    // Seconds of processor time before the program is stopped, unless SetTimeout gives another backstop.
    static const int kTimeout = 60;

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
        if (myChild > 0 && !myEnded)
        {
            kill(-myChild, SIGKILL);
            Reap(myChild, 0);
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

    // The backstop for the next runs: the kernel ends the program once it has used this many seconds of
    // processor time (SIGXCPU; its main loop never sleeps, so a program that spins for ever reaches it);
    // one that blocks gets SIGTERM after WallBackstop(seconds) of the clock's, SIGKILL 5 s later. Never
    // the way a test ends a run; that is Stop after a sign of readiness, a script line or the window's
    // close.
    void SetTimeout(int seconds) { myTimeout = seconds; }

    // Runs the program with this start-up script; without a script, "autoexec.txt" is left as it is.
    ProgramResult Run(const char* script)
    {
        Launch(script);
        return Wait();
    }

    // Starts the program with this script in the background, for a test that acts on the running
    // program once it shows it is ready (WaitUntil); Wait() or Stop() then answers as Run() does.
    void Launch(const char* script)
    {
        if (script)
            WriteFile("autoexec.txt", script);
        myEnded = false;
        myProgram = 0;
        myCpuSeconds = 0.0;
        myChild = Spawn();
    }

    // The one wait for a sign that the launched program is ready (a log line, a mapped window, a file):
    // true as soon as the sign shows, false when the program ends first, or has used this many seconds
    // of processor time in the wait (its main loop never sleeps, so a busy machine only makes the wait
    // longer), or has been blocked for kWaitSeconds of the clock.
    bool WaitUntil(const std::function<bool()>& sign, double seconds = kWaitSeconds)
    {
        bool shown = false;
        const double start = CpuSeconds();
        BlockedBackstop blocked{std::chrono::seconds(kWaitSeconds)};
        test::WaitUntil(
            [&]
            {
                shown = sign();
                return shown || HasEnded() || CpuSeconds() - start >= seconds || blocked.Passed(ProgramPid());
            },
            kWallPerCpuSecond * std::max(seconds, double(kWaitSeconds)));
        return shown || sign();
    }

    // A line of "log.txt" (start-up lines included) holds this text.
    bool WaitForLogLine(const std::string& text)
    {
        return WaitUntil(
            [&]
            {
                for (const std::string& line : ReadLines(File("log.txt")))
                    if (line.find(text) != std::string::npos)
                        return true;
                return false;
            });
    }

    // The current lines of "log.txt".
    std::vector<std::string> LogNow() const { return ReadLines(File("log.txt")); }

    // The processor time (user and system) the launched program has used so far, in seconds; 0 before
    // it runs and once it has ended. The sign of work done by a program that logs nothing while it does
    // it: the main loop never sleeps, so its passes take processor time, however busy the machine is.
    double CpuSeconds() const
    {
        return double(ReadProcessState(ProgramPid()).ticks) / double(sysconf(_SC_CLK_TCK));
    }

    // Waits until the launched program has used this much processor time (CpuSeconds): false when it
    // ends first or uses the deadline's seconds of processor time in the wait.
    bool WaitForCpuSeconds(double seconds, double deadline = kWaitSeconds)
    {
        return WaitUntil([&] { return CpuSeconds() >= seconds; }, deadline);
    }

    // Whether the launched program has been blocked for this backstop's time (see BlockedBackstop).
    bool BlockedPast(BlockedBackstop& backstop) const { return backstop.Passed(ProgramPid()); }

    // The launched program has ended (its status is then kept for Wait).
    bool HasEnded()
    {
        if (myChild <= 0 || myEnded)
            return true;
        const int status = Reap(myChild, WNOHANG, &myCpuSeconds);
        if (status == kStillRunning)
            return false;
        myStatus = status;
        myEnded = true;
        return true;
    }

    // Stops the launched program where it is (SIGSTOP) and waits until it is stopped: what the window
    // system sends meanwhile waits for it, as during a library call that runs long. False when it has
    // ended or is not stopped by the deadline.
    bool Pause()
    {
        const pid_t program = ProgramPid();
        if (program <= 0 || kill(program, SIGSTOP) != 0)
            return false;
        return test::WaitUntil([&] { return ReadProcessState(program).letter == 'T'; }) ||
               ReadProcessState(program).letter == 'T';
    }

    // Sends the signal to the program itself, as a user's kill would: "timeout", which Stop signals, ends
    // the program 5 s after any signal it passes on. False when the program has ended.
    bool Signal(int signal)
    {
        const pid_t program = ProgramPid();
        return program > 0 && kill(program, signal) == 0;
    }

    // Lets the program that Pause stopped go on (SIGCONT).
    void Resume()
    {
        const pid_t program = ProgramPid();
        if (program > 0)
            kill(program, SIGCONT);
    }

    // Ends the launched program with the signal and answers as Wait(): the signal goes again every few
    // seconds until the program ends.
    ProgramResult Stop(int signal = SIGTERM)
    {
        if (!HasEnded())
            kill(myChild, signal);
        AwaitEnd(signal);
        return Wait();
    }

    // Waits for the launched program to end: by itself, at its limit of processor time, or killed once
    // it has been blocked for kWaitSeconds of the clock (status 124, as at a backstop).
    ProgramResult Wait()
    {
        AwaitEnd(0);
        ProgramResult result;
        result.status = myStatus;
        result.cpuSeconds = myCpuSeconds;
        myEnded = false;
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
            // A group of its own, so that a kill of the group also ends the program under "timeout".
            setpgid(0, 0);
            if (chdir(myFolder.c_str()) != 0)
                _exit(126);
            // A sanitizer that reports at exit writes after the program has cleaned up "stderr.txt".
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "log_path=" + sanitizerLog;
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            LimitProcessorTime(static_cast<unsigned>(myTimeout));
            const std::string seconds =
                std::to_string(WallBackstop(static_cast<unsigned>(myTimeout)).count());
            execl("/usr/bin/timeout", "timeout", "-k", "5", seconds.c_str(), "./tarn",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child > 0)
            setpgid(child, child);
        return child;
    }

    // The program itself: the child of "timeout" (the launched process); 0 when there is none.
    pid_t ProgramPid() const
    {
        pid_t found = 0;
        if (myChild <= 0 || myEnded)
            return found;
        if (myProgram > 0)
            return myProgram;
        DIR* proc = opendir("/proc");
        if (!proc)
            return found;
        while (dirent* entry = readdir(proc))
        {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            const std::string stat = ReadFile("/proc/" + std::string(entry->d_name) + "/stat");
            const std::string::size_type end = stat.rfind(')');
            if (end == std::string::npos)
                continue;
            std::istringstream fields(stat.substr(end + 1));
            std::string state;
            long parent = 0;
            if (fields >> state >> parent && parent == myChild)
            {
                found = pid;
                break;
            }
        }
        closedir(proc);
        myProgram = found;
        return found;
    }

    // Until the launched program has ended (see Wait), giving it the signal again every few seconds
    // when there is one.
    void AwaitEnd(int resend)
    {
        BlockedBackstop blocked{std::chrono::seconds(kWaitSeconds)};
        auto again = std::chrono::steady_clock::now() + std::chrono::seconds(kResendSeconds);
        std::chrono::milliseconds pause(1);
        while (!HasEnded())
        {
            if (blocked.Passed(ProgramPid()))
            {
                kill(-myChild, SIGKILL);
                Reap(myChild, 0);
                myStatus = kTimedOut;
                myEnded = true;
                return;
            }
            if (resend && std::chrono::steady_clock::now() >= again)
            {
                kill(myChild, resend);
                again = std::chrono::steady_clock::now() + std::chrono::seconds(kResendSeconds);
            }
            std::this_thread::sleep_for(pause);
            if (pause < std::chrono::milliseconds(100))
                pause *= 2;
        }
    }

    static const int kStillRunning = -2;
    // The status of a run ended by either backstop, as "timeout" gives its own.
    static constexpr int kTimedOut = 124;
    // Seconds between two signals of Stop.
    static constexpr int kResendSeconds = 5;

    // The status of the launched process once it has ended, with the processor time it and the program
    // used.
    static int Reap(pid_t child, int options, double* cpuSeconds = nullptr)
    {
        if (child < 0)
            return -1;
        int status = 0;
        rusage usage{};
        const pid_t reaped = wait4(child, &status, options, &usage);
        if (reaped == child && cpuSeconds)
            *cpuSeconds = ProcessorSeconds(usage);
        if (reaped == 0)
            return kStillRunning;
        if (reaped != child)
            return -1;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        // "timeout" ends itself with the signal that ended the program: SIGXCPU at the processor limit.
        if (WIFSIGNALED(status))
            return WTERMSIG(status) == SIGXCPU ? kTimedOut : 128 + WTERMSIG(status);
        return -1;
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
    int myTimeout = kTimeout;
    pid_t myChild = -1;
    // The launched program has been reaped by HasEnded, with this status.
    bool myEnded = false;
    int myStatus = -1;
    // The processor time of the ended run.
    double myCpuSeconds = 0.0;
    // The program's pid once found (mutable: found by a const look).
    mutable pid_t myProgram = 0;
};

} // namespace test
} // namespace tarn
