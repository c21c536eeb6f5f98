// Joint: a constraint between two bodies that the world enforces in every step, between the contact
// impulses. The world calls Prepare(inv_dt) once per step after the contact pairs' preparation, then
// Solve() in each solver iteration after the pairs. A joint does not own its bodies; once added
// (World::AddJoint) the world owns the joint and deletes it in RemoveAll or when one of its bodies is
// removed. A joint is stepped only with both bodies set.
#pragma once

#include <string>

namespace tarn
{

class Body;
class CXmlFileSys;

class Joint
{
public:
    Joint() : body1(nullptr), body2(nullptr) {}
    virtual ~Joint() {}

    virtual std::string GetTypeName() const = 0;
    virtual Body* GetBody1() { return body1; }
    virtual Body* GetBody2() { return body2; }
    // inv_dt is 0 for a step whose time is not positive.
    virtual void Prepare(float inv_dt) { (void)inv_dt; }
    virtual void Solve() = 0;
    // The joint's attributes and children inside its "Joint" element of a scene file.
    virtual void Serialize(CXmlFileSys* filesys) = 0;

    Body* body1;
    Body* body2;
};

} // namespace tarn
