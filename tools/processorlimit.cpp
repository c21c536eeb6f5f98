// processorlimit: runs a command under a limit of processor time that counts the command and every
// process it starts, so that a test's limit holds on a machine busy with other work, where the clock's
// would not. CTest starts every test through it; the test's TIMEOUT, which counts the clock, is only the
// far backstop. It polls the processor time of the process tree (its live processes from /proc, the ended
// ones from what their parents reaped) and, once the whole limit is used, reports it and kills the tree.
// It is the tree's subreaper, so a process whose parent ended still counts; what is left when the
// command ends is ended too. It ends as the command does: with its exit status, or by its signal.
//
// Usage: processorlimit SECONDS command [argument ...]
// TARN_TEST_PROCESSOR_SECONDS, where set, replaces SECONDS (a test case's own limit). Where
// TARN_TEST_PROCESSOR_LOG names a file, a line "<processor s> <clock s> <command ...>" is added to it at
// the end of each run, to measure what the tests take.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

std::string ReadSmallFile(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

// The children of every thread of the process.
std::vector<pid_t> Children(pid_t pid)
{
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return children;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        const std::string list = ReadSmallFile(tasks + "/" + entry->d_name + "/children");
        const char* p = list.c_str();
        char* end = nullptr;
        for (long child = std::strtol(p, &end, 10); end != p; child = std::strtol(p, &end, 10))
        {
            children.push_back(static_cast<pid_t>(child));
            p = end;
        }
    }
    closedir(dir);
    return children;
}

// The process and its descendants, parents first.
std::vector<pid_t> Tree(pid_t root)
{
    std::vector<pid_t> tree(1, root);
    for (size_t i = 0; i < tree.size() && tree.size() < 100000; ++i)
        for (pid_t child : Children(tree[i]))
            tree.push_back(child);
    return tree;
}

// The processor time of a live process and of the children it has reaped, in seconds; 0 where it has
// gone.
double ProcessSeconds(pid_t pid)
{
    static const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return 0.0;
    // After the name: state (field 3) ... utime (14), stime, cutime, cstime (17).
    const char* p = stat.c_str() + name + 1;
    double total = 0.0;
    for (int field = 3; field <= 17; ++field)
    {
        while (*p == ' ')
            ++p;
        if (field >= 14)
            total += std::strtod(p, nullptr);
        while (*p && *p != ' ')
            ++p;
    }
    return total / tick;
}

// The processes below this one: the command's tree and the orphans it left, which come here.
std::vector<pid_t> Below()
{
    std::vector<pid_t> below = Tree(getpid());
    below.erase(below.begin());
    return below;
}

// The processor time of everything below: the live processes, with what they reaped, and what this
// process reaped.
double BelowSeconds()
{
    rusage reaped{};
    getrusage(RUSAGE_CHILDREN, &reaped);
    double total = Seconds(reaped.ru_utime) + Seconds(reaped.ru_stime);
    for (pid_t pid : Below())
        total += ProcessSeconds(pid);
    return total;
}

// Ends what is left below once the command has ended: SIGTERM, and SIGKILL for what is still there after
// a few seconds (an X server the command asked to end may still be going down).
void EndWhatIsLeft()
{
    for (pid_t pid : Below())
        kill(pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end)
    {
        while (waitpid(-1, nullptr, WNOHANG) > 0)
        {
        }
        if (Below().empty())
            return;
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    for (pid_t pid : Below())
        kill(pid, SIGKILL);
    while (waitpid(-1, nullptr, 0) > 0)
    {
    }
}

pid_t s_command = -1;

void Forward(int signal)
{
    if (s_command > 0)
        kill(s_command, signal);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: processorlimit SECONDS command [argument ...]\n");
        return 2;
    }
    double limit = std::strtod(argv[1], nullptr);
    if (const char* own = std::getenv("TARN_TEST_PROCESSOR_SECONDS"))
        limit = std::strtod(own, nullptr);
    if (!(limit > 0))
    {
        std::fprintf(stderr, "processorlimit: no limit in \"%s\"\n", argv[1]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    // SIGCHLD is taken by sigtimedwait, so that the end of the command ends the wait at once.
    sigset_t childEnds;
    sigemptyset(&childEnds);
    sigaddset(&childEnds, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnds, nullptr);

    s_command = fork();
    if (s_command < 0)
    {
        std::perror("processorlimit: fork");
        return 2;
    }
    if (s_command == 0)
    {
        sigprocmask(SIG_UNBLOCK, &childEnds, nullptr);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "processorlimit: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    {
        struct sigaction action
        {
        };
        action.sa_handler = Forward;
        sigaction(signal, &action, nullptr);
    }

    int status = 0;
    bool ended = false;
    bool overLimit = false;
    double used = 0.0;
    while (!ended)
    {
        // Every process that ends here is reaped: the command, and the orphans of its tree.
        for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        {
            if (pid == s_command)
            {
                ended = true;
                break;
            }
        }
        if (ended)
            break;
        used = BelowSeconds();
        if (used >= limit)
        {
            overLimit = true;
            for (pid_t pid : Below())
                kill(pid, SIGKILL);
            waitpid(s_command, &status, 0);
            break;
        }
        const timespec pause{0, 100 * 1000 * 1000};
        sigtimedwait(&childEnds, nullptr, &pause);
    }
    EndWhatIsLeft();
    rusage reaped{};
    getrusage(RUSAGE_CHILDREN, &reaped);
    if (!overLimit)
        used = Seconds(reaped.ru_utime) + Seconds(reaped.ru_stime);
    const double clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (const char* log = std::getenv("TARN_TEST_PROCESSOR_LOG"))
    {
        if (FILE* out = std::fopen(log, "a"))
        {
            std::string line = std::to_string(used) + " " + std::to_string(clock);
            for (int i = 2; i < argc; ++i)
                line += std::string(" ") + argv[i];
            std::fprintf(out, "%s\n", line.c_str());
            std::fclose(out);
        }
    }
    if (overLimit)
    {
        std::fprintf(
            stderr,
            "processorlimit: stopped after %.1f s of processor time, its limit (%.0f s), in %.1f s of "
            "the clock\n",
            used, limit, clock);
        return 124;
    }
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!passed)
        std::fprintf(stderr, "processorlimit: %.1f s of processor time of its %.0f s, %.1f s of the clock\n",
                     used, limit, clock);
    if (WIFSIGNALED(status))
    {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(WTERMSIG(status), SIG_DFL);
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
