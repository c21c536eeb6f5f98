// Helpers for the assertion and mail tests: a listener that records log lines, and a real SMTP server
// on loopback (smtp_peer.py over aiosmtpd) that writes every message it receives into a folder.
#pragma once

#include "tarn/debug/report/cbugreportsettings.h"
#include "tarn/utils/logger/clogger.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarn
{
namespace test
{

inline bool FileExists(const std::string& name)
{
    return access(name.c_str(), F_OK) == 0;
}

// The SMTP peer, started in the given folder and terminated on destruction.
class CSmtpPeer
{
public:
    explicit CSmtpPeer(const std::string& folder, bool refuseRecipients = false) : myFolder(folder), myPid(-1)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {TARN_PYTHON, TARN_SMTP_PEER, folder};
        if (refuseRecipients)
            args.push_back("--refuse-rcpt");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (posix_spawn(&myPid, TARN_PYTHON, &actions, nullptr, argv.data(), environ) != 0)
            myPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The peer prints its port once it listens.
        FILE* reader = fdopen(out[0], "r");
        unsigned int port = 0;
        if (reader && std::fscanf(reader, "%u", &port) == 1)
            myPort = static_cast<unsigned short>(port);
        if (reader)
            std::fclose(reader);
        else
            close(out[0]);
    }
    ~CSmtpPeer()
    {
        if (myPid > 0)
        {
            kill(myPid, SIGTERM);
            int status = 0;
            waitpid(myPid, &status, 0);
        }
    }
    CSmtpPeer(const CSmtpPeer&) = delete;
    CSmtpPeer& operator=(const CSmtpPeer&) = delete;

    unsigned short Port() const { return myPort; }
    // Message n (from 1) as it arrived, after dot-unstuffing; empty when there is none.
    std::string Message(int n) const { return ReadFile(Base(n) + ".eml"); }
    // "helo: ...", "from: ...", "to: ..." lines of message n.
    std::string Envelope(int n) const { return ReadFile(Base(n) + ".env"); }
    bool HasMessage(int n) const { return FileExists(Base(n) + ".eml"); }

private:
    std::string Base(int n) const { return myFolder + "/mail-" + std::to_string(n); }

    std::string myFolder;
    pid_t myPid;
    unsigned short myPort = 0;
};

// Points the bug report at a loopback peer, from and to addresses on 127.0.0.1.
inline void SendBugReportsTo(const CSmtpPeer& peer)
{
    GetBugReportSettings().recipient = "bugs@127.0.0.1";
    GetBugReportSettings().sender = "tarn@127.0.0.1";
    GetBugReportSettings().port = peer.Port();
}

} // namespace test
} // namespace tarn
