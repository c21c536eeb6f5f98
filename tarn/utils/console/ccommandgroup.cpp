/*
 * Copies a group's commands into consoles and lists the consoles that received them, so that a
 * later detach acts only on those.
 */
#include "tarn/utils/console/ccommandgroup.h"

#include "tarn/utils/console/cconsole.h"

#include <algorithm>

namespace tarn
{

CCommandGroup::CCommandGroup() : myName("unknown") {}

CCommandGroup::CCommandGroup(const std::string& name) : myName(name) {}

void CCommandGroup::AddCommand(const std::string& name, ICommand* command)
{
    myCommands.insert(std::make_pair(name, command));
}

void CCommandGroup::Attach(CConsole* console)
{
    // Detaching first keeps a console in the list once and clears the group's names before the
    // current map goes in.
    if (IsAttached(console))
        Detach(console);
    myAttached.push_back(console);
    for (const auto& entry : myCommands)
        console->AddCommand(entry.first, entry.second);
}

void CCommandGroup::Detach(CConsole* console)
{
    // A console outside the list may hold the same names from elsewhere, so nothing is removed.
    if (!IsAttached(console))
        return;
    for (const auto& entry : myCommands)
        console->RemoveCommand(entry.first);
    myAttached.remove(console);
}

bool CCommandGroup::IsAttached(CConsole* console) const
{
    return std::find(myAttached.begin(), myAttached.end(), console) != myAttached.end();
}

} // namespace tarn
