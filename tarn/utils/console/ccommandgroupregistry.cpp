#include "tarn/utils/console/ccommandgroupregistry.h"

#include "tarn/utils/console/ccommandgroup.h"

namespace tarn
{

CCommandGroupRegistry::~CCommandGroupRegistry()
{
    for (auto& entry : myGroups)
        delete entry.second;
}

void CCommandGroupRegistry::AddCommand(const std::string& group, const std::string& name, ICommand* command)
{
    CCommandGroup*& entry = myGroups[group];
    if (!entry)
        entry = new CCommandGroup(group);
    entry->AddCommand(name, command);
}

void CCommandGroupRegistry::Attach(const std::string& group, CConsole* console)
{
    auto it = myGroups.find(group);
    if (it != myGroups.end())
        it->second->Attach(console);
}

void CCommandGroupRegistry::DetachAll(CConsole* console)
{
    for (auto& entry : myGroups)
        entry.second->Detach(console);
}

} // namespace tarn
