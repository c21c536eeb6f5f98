// Physics scene files: a whole World (its iterations, bodies, joints, forces and collision table) as one
// XML element tree, written by SaveWorld and read by LoadWorld through the adapters of
// physicsserializerimpl.h.
//
//     SaveWorld("data/scene.xml", world);
//     world.listenerFactory = &factory;           // optional: a listener for every body read
//     LoadWorld("data/scene.xml", world);
//
// LoadWorld first deletes everything the world holds (World::RemoveAll); what it reads belongs to the
// world. Both answer false, without a message, when the file cannot be opened (or, loading, holds no
// element); the world is then left empty by LoadWorld, its iterations and collision table unchanged.
#pragma once

#include <string>

namespace tarn
{

class World;

bool SaveWorld(const std::string& file, World& world);
bool LoadWorld(const std::string& file, World& world);

} // namespace tarn
