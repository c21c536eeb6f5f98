// BodyIdRegistry: the integer ids by which joints and forces name their bodies in a scene file, held
// for one load or save. Add gives 1, 2, 3..., passing over the ids Insert placed; GetId answers the smallest
// id of a body, -1 for none; GetBody is null for an unknown id. Reset deletes the registry; the next use
// starts afresh.
//
//     int id = BodyIdRegistry::GetSingletonPtr()->Add(body);
//     Body* b = BodyIdRegistry::GetSingletonPtr()->GetBody(id);
//     BodyIdRegistry::Reset();
//
// A CSingleton: created on first use, deleted by Reset or at exit. It does not own the bodies.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <map>

namespace tarn
{

class Body;

class BodyIdRegistry : public CSingleton<BodyIdRegistry>
{
public:
    BodyIdRegistry() : myNextId(1) {}

    int Add(Body* body);
    // An id already present keeps its first body; Add's sequence does not move, it only passes over
    // the id when it comes to it.
    void Insert(int id, Body* body);
    int GetId(Body* body) const;
    Body* GetBody(int id) const;
    static void Reset();

private:
    int myNextId;
    std::map<int, Body*> myEntries;
};

} // namespace tarn
