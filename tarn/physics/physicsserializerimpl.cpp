#include "tarn/physics/physicsserializerimpl.h"

#include "tarn/physics/body.h"
#include "tarn/physics/bodyidregistry.h"
#include "tarn/physics/force.h"
#include "tarn/physics/forcefactory.h"
#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/ibodylistenerfactory.h"
#include "tarn/physics/joint.h"
#include "tarn/physics/jointfactory.h"
#include "tarn/physics/physicsxml.h"
#include "tarn/physics/world.h"
#include "tarn/utils/string/stringutils.h"
#include "tarn/utils/xml/cxmlfilesys.h"

#include <algorithm>
#include <cfloat>
#include <sstream>
#include <vector>

namespace tarn
{

namespace
{

// An int attribute of the current element: written, or read when present.
void SerializeAttribute(CXmlFileSys* filesys, const char* name, int& value)
{
    if (filesys->IsWriting())
        filesys->AddAttribute(name, CAnyContainer(value));
    else if (filesys->IsReading())
    {
        CXmlNode* node = filesys->GetCurrentNode();
        if (node && node->HasAttribute(name))
            value = CAnyContainerCast<int>(node->GetAttribute(name));
    }
}

void WriteWorld(CXmlFileSys* filesys, World& world)
{
    filesys->AddAttribute("iterations", CAnyContainer(world.iterations));
    for (Body* body : world.bodies)
    {
        BodySerializer writer(BodyIdRegistry::GetSingletonPtr()->Add(body), body, nullptr);
        SerializeField(filesys, __FILE__, __LINE__, writer, "Body");
    }
    for (Joint* joint : world.joints)
    {
        JointSerializer writer(joint);
        SerializeField(filesys, __FILE__, __LINE__, writer, "Joint");
    }
    for (Force* force : world.forces)
    {
        ForceSerializer writer(force);
        SerializeField(filesys, __FILE__, __LINE__, writer, "Force");
    }
    CollisionGroupSerializer groups(&world.collisionTable);
    SerializeField(filesys, __FILE__, __LINE__, groups, "CollisionGroup");
}

// Reads a "Joint" or "Force" element: the world takes the object when it is valid, else it is deleted.
template <class Reader, class T>
void ReadInto(CXmlNode* element, T* Reader::*object, World& world, void (World::*add)(T*))
{
    Reader reader;
    XmlConvertFrom(element, &reader);
    if (reader.valid)
        (world.*add)(reader.*object);
    else
        delete (reader.*object);
}

// The children in document order, each read over its own element; the serializer's ordered lookup
// stays at the first child for "CollisionGroup".
void ReadWorld(CXmlFileSys* filesys, World& world)
{
    world.RemoveAll();
    CXmlNode* node = filesys->GetCurrentNode();
    if (!node)
        return;
    SerializeAttribute(filesys, "iterations", world.iterations);
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        CXmlNode* child = node->GetChild(i);
        filesys->SetLine(__LINE__);
        filesys->SetFile(__FILE__);
        if (child->GetName() == "Body")
        {
            Body* body = new Body;
            BodySerializer reader(0, body, world.listenerFactory);
            XmlConvertFrom(child, &reader);
            world.AddBody(body);
        }
        else if (child->GetName() == "Joint")
            ReadInto<JointSerializer>(child, &JointSerializer::joint, world, &World::AddJoint);
        else if (child->GetName() == "Force")
            ReadInto<ForceSerializer>(child, &ForceSerializer::force, world, &World::AddForce);
    }
    CollisionGroupSerializer groups(&world.collisionTable);
    SerializeField(filesys, __FILE__, __LINE__, groups, "CollisionGroup");
}

// The "type" attribute of the element being read; empty when absent.
std::string ReadType(CXmlFileSys* filesys)
{
    CXmlNode* node = filesys->GetCurrentNode();
    if (node && node->HasAttribute("type"))
        return CAnyContainerCast<std::string>(node->GetAttribute("type"));
    return std::string();
}

// Writing: "type" and the object's own fields. Reading: the object of the "type" from the factory, which
// then reads its fields. False when there is no object.
template <class Factory, class T> bool SerializeTyped(CXmlFileSys* filesys, T*& object)
{
    if (filesys->IsWriting())
    {
        if (!object)
            return false;
        filesys->AddAttribute("type", CAnyContainer(object->GetTypeName()));
        object->Serialize(filesys);
        return true;
    }
    if (!filesys->IsReading())
        return false;
    object = Factory::GetSingletonPtr()->Create(ReadType(filesys));
    if (!object)
        return false;
    object->Serialize(filesys);
    return true;
}

// A cell of the "Data" text: its leading number after any blanks, 0 when it does not begin with one
// (the stream stores 0 then, and the nearest int for a number out of range).
int ReadCell(const std::string& text)
{
    std::istringstream in(text);
    int value = 0;
    in >> value;
    return value;
}

} // namespace

void WorldSerializer::Serialize(CXmlFileSys* filesys)
{
    if (!world)
        return;
    BodyIdRegistry::Reset();
    if (filesys->IsWriting())
        WriteWorld(filesys, *world);
    else if (filesys->IsReading())
        ReadWorld(filesys, *world);
    BodyIdRegistry::Reset();
}

void BodySerializer::Serialize(CXmlFileSys* filesys)
{
    const bool reading = filesys->IsReading();
    if (!body || (!reading && !filesys->IsWriting()))
        return;
    int shape = Body::kBox;
    int isStatic = 0;
    if (reading)
        body->Init(CVector2(0.0f, 0.0f), 1.0f, Body::kBox);
    else
    {
        shape = body->shape;
        isStatic = body->invMass == 0.0f ? 1 : 0;
    }
    SerializeAttribute(filesys, "id", id);
    SerializeAttribute(filesys, "shape", shape);
    SerializeAttribute(filesys, "is_static", isStatic);
    SerializeAttribute(filesys, "collisionGroup", body->collisionGroup);
    SerializeField(filesys, __FILE__, __LINE__, body->position, "Position");
    SerializeField(filesys, __FILE__, __LINE__, body->rotation, "Rotation");
    SerializeField(filesys, __FILE__, __LINE__, body->size, "Radius");
    SerializeField(filesys, __FILE__, __LINE__, body->velocity, "Velocity");
    SerializeField(filesys, __FILE__, __LINE__, body->angularVelocity, "AngularVelocity");
    SerializeField(filesys, __FILE__, __LINE__, body->force, "Force");
    SerializeField(filesys, __FILE__, __LINE__, body->torque, "Torque");
    SerializeField(filesys, __FILE__, __LINE__, body->friction, "Friction");
    float mass = body->mass;
    SerializeField(filesys, __FILE__, __LINE__, mass, "Mass");
    SerializeField(filesys, __FILE__, __LINE__, body->gameData, "GameSpecificData");
    if (!reading)
    {
        if (body->listener)
            SerializeField(filesys, __FILE__, __LINE__, *body->listener, "Gfx");
        return;
    }

    BodyIdRegistry::GetSingletonPtr()->Insert(id, body);
    body->shape = shape == Body::kCircle ? Body::kCircle : Body::kBox;
    body->collisionGroup = std::max(0, std::min(body->collisionGroup, World::kGroups - 1));
    // A mass of 0 or less would give an infinite or negative inverse mass.
    body->SetMass(isStatic != 0 || mass <= 0.0f ? FLT_MAX : mass);
    body->ComputeBoundingRadius();
    if (!listenerFactory)
        return;
    body->listener = listenerFactory->Create(body);
    if (!body->listener)
        return;
    SerializeField(filesys, __FILE__, __LINE__, *body->listener, "Gfx");
    body->listener->OnMove(body->position, body->rotation, body->size);
}

void JointSerializer::Serialize(CXmlFileSys* filesys)
{
    valid = SerializeTyped<JointFactory>(filesys, joint) &&
            (filesys->IsWriting() || (joint->GetBody1() && joint->GetBody2()));
}

void ForceSerializer::Serialize(CXmlFileSys* filesys)
{
    valid = SerializeTyped<ForceFactory>(filesys, force);
    // A field that follows a body it could not find would do nothing.
    const ForceFieldOnBody* onBody = dynamic_cast<const ForceFieldOnBody*>(force);
    if (valid && filesys->IsReading() && onBody && !onBody->GetBody())
        valid = false;
}

void CollisionGroupSerializer::Serialize(CXmlFileSys* filesys)
{
    if (!table)
        return;
    if (filesys->IsWriting())
    {
        int width = table->GetWidth();
        int height = table->GetHeight();
        std::string text;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
                text += std::to_string(table->At(x, y)) + cellSeparator;
            text += rowSeparator;
        }
        SerializeAttribute(filesys, "width", width);
        SerializeAttribute(filesys, "height", height);
        SerializeField(filesys, __FILE__, __LINE__, text, "Data");
        return;
    }
    if (!filesys->IsReading())
        return;

    int width = table->GetWidth();
    int height = table->GetHeight();
    SerializeAttribute(filesys, "width", width);
    SerializeAttribute(filesys, "height", height);
    std::string text;
    SerializeField(filesys, __FILE__, __LINE__, text, "Data");

    // The table keeps its size: only the cells inside both sizes are taken.
    table->Fill(0);
    const int columns = std::min(width, table->GetWidth());
    const int rows = std::min(height, table->GetHeight());
    if (columns <= 0 || rows <= 0)
        return;
    const std::vector<std::string> lines = Split(rowSeparator, text);
    for (size_t k = 0; k < lines.size(); ++k)
    {
        const std::vector<std::string> cells = Split(cellSeparator, lines[k]);
        for (size_t l = 0; l < cells.size(); ++l)
        {
            // A row longer than the width runs on into the next row.
            const long long place = static_cast<long long>(l) + static_cast<long long>(k) * width;
            const long long x = place % width;
            const long long y = place / width;
            if (x < columns && y < rows)
                table->At(static_cast<int>(x), static_cast<int>(y)) = ReadCell(cells[l]);
        }
    }
}

} // namespace tarn
