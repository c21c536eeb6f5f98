// Where the bug reports of the assertion dialog go. A deployment (or a test) fills these in before an
// assertion can fail:
//
//     GetBugReportSettings().recipient = "bugs@example.org";
//
// With an empty recipient no bug report is sent. The recipient's domain is the mail host that is
// contacted, on the given port. An empty greeting host stands for the machine's host name.
#pragma once

#include <string>

namespace tarn
{

struct CBugReportSettings
{
    std::string recipient;
    std::string sender;
    std::string greetingHost;
    unsigned short port = 25;
};

// The process's one set of settings, usable from static initialisers.
CBugReportSettings& GetBugReportSettings();

} // namespace tarn
