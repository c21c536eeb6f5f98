// Forces of the physics world. The world calls Apply(body, dt) once per step for every dynamic body,
// every force in list order, before the bodies' own force and torque are integrated. Forces change the
// velocity directly, whatever the body's mass.
//
//     ForceConstant      a uniform acceleration: velocity += dt * force (gravity: (0, 10))
//     ForceField         a pull towards position within radius, fading to 0 at the radius
//     ForceFieldOnBody   the same field centred on a body, which it does not act on
//
// Once added (World::AddForce) the world owns a force. A ForceFieldOnBody does not own its body; the
// world deletes the force when that body is removed.
#pragma once

#include "tarn/utils/math/cvector2.h"

#include <string>

namespace tarn
{

class Body;
class CXmlFileSys;

class Force
{
public:
    virtual ~Force() {}
    virtual std::string GetTypeName() const = 0;
    virtual void Apply(Body* body, float dt) = 0;
    // The force's fields inside its "Force" element of a scene file.
    virtual void Serialize(CXmlFileSys* filesys) = 0;
};

class ForceConstant : public Force
{
public:
    ForceConstant() {}
    explicit ForceConstant(const CVector2& force_) : force(force_) {}

    std::string GetTypeName() const override { return "ForceConstant"; }
    void Apply(Body* body, float dt) override;
    void Serialize(CXmlFileSys* filesys) override;

    CVector2 force;
};

class ForceField : public Force
{
public:
    ForceField() : strength(0.0f), radius(0.0f) {}

    std::string GetTypeName() const override { return "ForceField"; }
    // velocity += dt * s * d for d = centre - position inside the radius, where s falls from strength
    // at the centre to 0 at the radius: (1 - |d|^2 / radius^2) * strength.
    void Apply(Body* body, float dt) override;
    void Serialize(CXmlFileSys* filesys) override;
    virtual CVector2 GetCenter() const { return position; }

    float strength; // negative pushes
    float radius;
    CVector2 position;
};

class ForceFieldOnBody : public ForceField
{
public:
    ForceFieldOnBody() : body(nullptr) {}

    std::string GetTypeName() const override { return "ForceFieldOnBody"; }
    // Nothing for its own body, or while it has none.
    void Apply(Body* target, float dt) override;
    void Serialize(CXmlFileSys* filesys) override;
    // The body's position of the moment; the position field does not move the field.
    CVector2 GetCenter() const override;
    Body* GetBody() const { return body; }

    Body* body;
};

} // namespace tarn
