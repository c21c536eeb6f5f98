// The adapters through which the XML serializer reads and writes a physics scene (SaveWorld and
// LoadWorld, physicsserializer.h): one per element kind, each plugged into CXmlFileSys's Read and Write
// by its Serialize operation.
//
//     WorldSerializer           "World": "iterations", a "Body", "Joint" or "Force" child per object,
//                               then "CollisionGroup"
//     BodySerializer            "Body": "id", "shape", "is_static", "collisionGroup", the state as
//                               children, "Gfx" written and read by the body's listener
//     JointSerializer           "Joint": "type" and the joint's own fields; made by JointFactory
//     ForceSerializer           "Force": "type" and the force's own fields; made by ForceFactory
//     CollisionGroupSerializer  "CollisionGroup": "width", "height" and the cells as the "Data" text
//
// While a world is read or written, BodyIdRegistry holds the ids by which joints and forces name their
// bodies. The adapters own nothing: what the readers make goes into the world, or is deleted by the
// world's reader when it cannot be used (a joint without both bodies, a body-bound field without its
// body).
#pragma once

#include "tarn/utils/containers/array2d/carray2d.h"

#include <string>

namespace tarn
{

class Body;
class CXmlFileSys;
class Force;
class IBodyListenerFactory;
class Joint;
class World;

class WorldSerializer
{
public:
    explicit WorldSerializer(World* world_) : world(world_) {}
    // Reading first empties the world.
    void Serialize(CXmlFileSys* filesys);

    World* world;
};

class BodySerializer
{
public:
    BodySerializer(int id_, Body* body_, IBodyListenerFactory* listenerFactory_)
        : id(id_), body(body_), listenerFactory(listenerFactory_)
    {
    }
    // Reading sets the body up afresh and registers it under the id read. A shape other than a circle
    // reads as a box; "is_static" other than 0, or a mass of 0 or less, makes the body static; the
    // collision group is clamped into the world's groups. With a listener factory the new listener
    // reads "Gfx" and gets one OnMove.
    void Serialize(CXmlFileSys* filesys);

    int id;
    Body* body;
    IBodyListenerFactory* listenerFactory; // null when writing
};

class JointSerializer
{
public:
    JointSerializer() : valid(false), joint(nullptr) {}
    explicit JointSerializer(Joint* joint_) : valid(false), joint(joint_) {}
    // Reading makes the joint of the "type"; valid when it has both bodies.
    void Serialize(CXmlFileSys* filesys);

    bool valid;
    Joint* joint;
};

class ForceSerializer
{
public:
    ForceSerializer() : valid(false), force(nullptr) {}
    explicit ForceSerializer(Force* force_) : valid(false), force(force_) {}
    // Reading makes the force of the "type"; valid when made, and for a body-bound field when its body
    // was found.
    void Serialize(CXmlFileSys* filesys);

    bool valid;
    Force* force;
};

class CollisionGroupSerializer
{
public:
    explicit CollisionGroupSerializer(CArray2D<int>* table_)
        : table(table_), cellSeparator(","), rowSeparator("\n")
    {
    }
    // Writing: a line per row y, each cell (x, y) followed by the cell separator. Reading keeps the
    // table's size: every cell becomes 0, then the file's cell x + y * width lands on (x, y) when it lies
    // inside both the file's and the table's size; other cells are ignored.
    void Serialize(CXmlFileSys* filesys);

    CArray2D<int>* table;
    std::string cellSeparator;
    std::string rowSeparator;
};

} // namespace tarn
