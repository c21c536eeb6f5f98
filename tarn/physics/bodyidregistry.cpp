#include "tarn/physics/bodyidregistry.h"

namespace tarn
{

int BodyIdRegistry::Add(Body* body)
{
    // Ids placed by Insert are passed over, so every id of Add names the body it was given for.
    while (myEntries.count(myNextId))
        ++myNextId;
    const int id = myNextId++;
    myEntries.insert(std::make_pair(id, body));
    return id;
}

void BodyIdRegistry::Insert(int id, Body* body)
{
    myEntries.insert(std::make_pair(id, body));
}

int BodyIdRegistry::GetId(Body* body) const
{
    for (const auto& entry : myEntries)
        if (entry.second == body)
            return entry.first;
    return -1;
}

Body* BodyIdRegistry::GetBody(int id) const
{
    const auto found = myEntries.find(id);
    return found != myEntries.end() ? found->second : nullptr;
}

void BodyIdRegistry::Reset()
{
    Delete();
}

} // namespace tarn
