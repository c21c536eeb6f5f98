/*
 * Keeps groups in one map by name and forwards each request to them.
 */
#include "tarn/utils/console/ccommandgroupregistry.h"

#include "tarn/utils/console/ccommandgroup.h"

namespace tarn
{

CCommandGroupRegistry::CCommandGroupRegistry() = default;

CCommandGroupRegistry::~CCommandGroupRegistry() = default;

void CCommandGroupRegistry::AddCommand(const std::string& group, const std::string& name, ICommand* command)
{
    // For a new name, operator[] inserts a null pointer, which is filled before use.
    std::unique_ptr<CCommandGroup>& entry = myGroups[group];
    if (!entry)
        entry = std::make_unique<CCommandGroup>(group);
    entry->AddCommand(name, command);
}

void CCommandGroupRegistry::Attach(const std::string& group, CConsole* console)
{
    // Looking up with operator[] here would leave a null group behind, which DetachAll would then
    // dereference.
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
