// CSystemConsole: the command interpreter with two additions. With echo on, ExecuteLine writes the line
// and its non-empty result to the log (only the outer line: its pieces run without echo). A line
// "Name::Command(...)" goes to the started task of exactly that name, through the task factory:
//
//     console->ExecuteLine("Audio::PlayEffect(\"hit.wav\")", false);
//         ""                            the task named Audio ran the line in its own console
//         "No namespace named space\n"  no such task, or the task has no console
#pragma once

#include "tarn/utils/console/cconsole.h"

#include <string>

namespace tarn
{

class CSystemConsole : public CConsole
{
public:
    CSystemConsole() {}
    ~CSystemConsole() override {}

    std::string ExecuteLine(const std::string& line, bool echo) override;
    std::string ExecuteInNamespace(const std::string& name, const std::string& line) override;
};

} // namespace tarn
