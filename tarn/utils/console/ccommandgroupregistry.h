// CCommandGroupRegistry: the command groups by exact name, so that code defining commands and code
// creating consoles meet through a group's name:
//
//     CCommandGroupRegistry::GetSingletonPtr()->AddCommand("basic", "quit", &quitCommand);
//     CCommandGroupRegistry::GetSingletonPtr()->Attach("basic", console);
//
// A group is created by the first AddCommand for its name. The registry owns the groups; it is a
// CStaticSingleton that nothing deletes, so the groups live to the end of the process.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <map>
#include <memory>
#include <string>

namespace tarn
{

class CCommandGroup;
class CConsole;
class ICommand;

class CCommandGroupRegistry : public CStaticSingleton<CCommandGroupRegistry>
{
public:
    void AddCommand(const std::string& group, const std::string& name, ICommand* command);
    // Nothing happens (and no group is created) for a name no AddCommand has used.
    void Attach(const std::string& group, CConsole* console);
    void DetachAll(CConsole* console);

private:
    friend class CStaticSingleton<CCommandGroupRegistry>;
    CCommandGroupRegistry();
    ~CCommandGroupRegistry() override;
    CCommandGroupRegistry(const CCommandGroupRegistry&) = delete;
    CCommandGroupRegistry& operator=(const CCommandGroupRegistry&) = delete;

    std::map<std::string, std::unique_ptr<CCommandGroup>> myGroups;
};

} // namespace tarn
