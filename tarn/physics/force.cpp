#include "tarn/physics/force.h"

#include "tarn/physics/body.h"

namespace tarn
{

void ForceConstant::Apply(Body* body, float dt)
{
    body->velocity += dt * force;
}

void ForceConstant::Serialize(CXmlFileSys*) {}

void ForceField::Apply(Body* body, float dt)
{
    const CVector2 d = GetCenter() - body->position;
    const float q = d.LengthSquared();
    const float reach = radius * radius;
    if (!(q < reach))
        return;
    const float s = q > 0.00001f ? (1.0f - q / reach) * strength : strength;
    body->velocity += dt * (s * d);
}

void ForceField::Serialize(CXmlFileSys*) {}

void ForceFieldOnBody::Apply(Body* target, float dt)
{
    if (!body || target == body)
        return;
    ForceField::Apply(target, dt);
}

void ForceFieldOnBody::Serialize(CXmlFileSys*) {}

CVector2 ForceFieldOnBody::GetCenter() const
{
    return body ? body->position : position;
}

} // namespace tarn
