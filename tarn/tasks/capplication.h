// CApplication: the program's start and end. Its constructor runs the start-up script "autoexec.txt"
// (in the working directory) line by line in the root console, without echo, dropping the results; Run
// is the kernel's main loop; its destructor deletes the kernel and the command system (with the root
// console and the logger). Tasks outlive it: the task factory owns them.
//
//     int SDL_main(int argc, char** argv) { CApplication app(argc, argv); app.Run(); return 0; }
#pragma once

#include <string>

namespace tarn
{

class CKernel;

class CApplication
{
public:
    // The arguments are ignored.
    CApplication(int argc, char** argv);
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // 0 once no running task is left.
    int Run();
    // One pass of the main loop; whether running tasks are left.
    bool RunOnce();

private:
    CKernel* myKernel;
    std::string myScript;
};

// The program's main function, called by the platform entry with the command-line arguments once
// static initialisation is done: builds the application, runs it, tears it down and returns 0.
int SDL_main(int argc, char** argv);

} // namespace tarn
