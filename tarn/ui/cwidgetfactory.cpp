/*
 * Keeps one creator per type name in a map and makes widgets through it; a creator handed in
 * belongs to the factory from then on.
 */
#include "tarn/ui/cwidgetfactory.h"

namespace tarn
{
namespace ui
{

CWidgetFactory::~CWidgetFactory()
{
    for (auto& entry : myCreators)
        delete entry.second;
    myCreators.clear();
}

void CWidgetFactory::RegisterCreator(const std::string& name, CWidgetCreator* creator)
{
    if (!creator)
        return;
    // insert leaves an existing entry alone and reports false, so the refused creator has to be
    // deleted here.
    if (!myCreators.insert(std::make_pair(name, creator)).second)
        delete creator;
}

CWidget* CWidgetFactory::Create(const std::string& name)
{
    std::map<std::string, CWidgetCreator*>::const_iterator it = myCreators.find(name);
    return it == myCreators.end() ? nullptr : it->second->Create();
}

std::vector<std::string> CWidgetFactory::GetTypeNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : myCreators)
        names.push_back(entry.first);
    return names;
}

} // namespace ui
} // namespace tarn
