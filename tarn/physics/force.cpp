/*
 * Implements the forces that change a body's velocity directly, and registers their types by name
 * when the program's static objects are built. ForceFieldOnBody reuses the pull of ForceField and
 * replaces only its centre, through the virtual GetCenter.
 */
#include "tarn/physics/force.h"

#include "tarn/physics/body.h"
#include "tarn/physics/forcefactory.h"
#include "tarn/physics/physicsxml.h"

namespace tarn
{

namespace
{

struct ForceRegistrations
{
    ForceRegistrations() : constant("ForceConstant"), field("ForceField"), fieldOnBody("ForceFieldOnBody") {}
    ForceRegistrar<ForceConstant> constant;
    ForceRegistrar<ForceField> field;
    ForceRegistrar<ForceFieldOnBody> fieldOnBody;
};

ForceRegistrations s_registerForces;

} // namespace

void ForceConstant::Apply(Body* body, float dt)
{
    body->velocity += dt * force;
}

void ForceConstant::Serialize(CXmlFileSys* filesys)
{
    SerializeField(filesys, __FILE__, __LINE__, force, "Force");
}

void ForceField::Apply(Body* body, float dt)
{
    const CVector2 d = GetCenter() - body->position;
    const float q = d.LengthSquared();
    const float reach = radius * radius;
    // A radius of 0 makes this return for any distance, so the division by reach below is never by
    // zero.
    if (!(q < reach))
        return;
    // Strength 2, radius 10 and distance 5 give s = (1 - 25 / 100) * 2 = 1.5. As d is not
    // normalized, the pull also shrinks to nothing at the centre.
    const float s = q > 0.00001f ? (1.0f - q / reach) * strength : strength;
    body->velocity += dt * (s * d);
}

void ForceField::Serialize(CXmlFileSys* filesys)
{
    SerializeField(filesys, __FILE__, __LINE__, strength, "Force");
    SerializeField(filesys, __FILE__, __LINE__, radius, "Radius");
    SerializeField(filesys, __FILE__, __LINE__, position, "Position");
}

void ForceFieldOnBody::Apply(Body* target, float dt)
{
    if (!body || target == body)
        return;
    ForceField::Apply(target, dt);
}

void ForceFieldOnBody::Serialize(CXmlFileSys* filesys)
{
    const int id = SerializeBodyId(filesys, "body_id", body);
    ForceField::Serialize(filesys);
    if (filesys->IsReading())
        body = BodyOfId(id);
}

CVector2 ForceFieldOnBody::GetCenter() const
{
    // Apply returns early without a body, so the fallback to position serves only other callers.
    return body ? body->position : position;
}

} // namespace tarn
