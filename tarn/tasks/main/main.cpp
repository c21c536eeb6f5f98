// The program's entry on Linux. SDL 1.2 here neither renames main nor redirects output, so this does
// what its start-up library does elsewhere: standard output and error go to "stdout.txt" and
// "stderr.txt" (removed at exit when empty), SDL starts without its crash handler and without any
// subsystem (the tasks start what they need), and SDL shuts down at exit. SIGTERM and SIGINT quit the
// main loop at its next pass, as a "quit" line does. Then the program's main function runs.
#include "tarn/tasks/capplication.h"
#include "tarn/tasks/ckernel.h"
#include "tarn/utils/logger/clogger.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace
{

const char* const kStdoutFile = "stdout.txt";
const char* const kStderrFile = "stderr.txt";

void RemoveIfEmpty(const char* file)
{
    struct stat info;
    if (stat(file, &info) == 0 && info.st_size == 0)
        std::remove(file);
}

void CleanUpOutputFiles()
{
    std::fflush(stdout);
    std::fflush(stderr);
    RemoveIfEmpty(kStdoutFile);
    RemoveIfEmpty(kStderrFile);
}

void RedirectOutput()
{
    if (!std::freopen(kStdoutFile, "w", stdout))
        return;
    if (std::freopen(kStderrFile, "w", stderr))
        setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace

int main(int argc, char** argv)
{
    RedirectOutput();
    // Before SDL's video start, which would otherwise turn the two signals into events that only a
    // running event task reads.
    tarn::CKernel::QuitOnSignals();
    SDL_Init(SDL_INIT_NOPARACHUTE);
    // Registered first so that it runs last, after SDL's shutdown has written what it had to say.
    std::atexit(&CleanUpOutputFiles);
    std::atexit(&SDL_Quit);

    // The log header is written before the script runs, whatever the script does.
    tarn::GetLogger();
    return tarn::SDL_main(argc, argv);
}
