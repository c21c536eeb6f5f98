/*
 * Keeps a body's derived values in step with its shape, size and mass, and places its outline in
 * the world. Init resets the motion and then derives the bounding radius, inertia and inverses;
 * code that writes size, shape or vertices directly has to call ComputeBoundingRadius and SetMass
 * again where they depend on the change. The outline methods share one transform and take the pose
 * as arguments, leaving the body's own position and rotation unread.
 */
#include "tarn/physics/body.h"

#include "tarn/physics/ibodylistener.h"

#include <cfloat>
#include <cmath>

namespace tarn
{

namespace
{

void TransformPoints(std::vector<CVector2>& out, const CVector2* points, size_t count,
                     const CVector2& position, float angle)
{
    // Turns first, then moves. At a quarter turn c is about 0 and s is 1, so (1, 0) becomes (0, 1)
    // before position is added.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const CVector2& v = points[i];
        out[i] = CVector2(c * v.x - s * v.y, s * v.x + c * v.y) + position;
    }
}

} // namespace

Body::Body()
    : shape(kBox), rotation(0.0f), angularVelocity(0.0f), biasAngularVelocity(0.0f), torque(0.0f),
      size(1.0f, 1.0f), friction(0.2f), mass(FLT_MAX), invMass(0.0f), inertia(FLT_MAX), invInertia(0.0f),
      boundingRadius(0.0f), collisionGroup(0), listener(nullptr)
{
}

Body::~Body()
{
    delete listener;
    listener = nullptr;
}

void Body::Init(const CVector2& size_, float mass_, int shape_)
{
    position.Set(0.0f, 0.0f);
    rotation = 0.0f;
    velocity.Set(0.0f, 0.0f);
    angularVelocity = 0.0f;
    biasVelocity.Set(0.0f, 0.0f);
    biasAngularVelocity = 0.0f;
    force.Set(0.0f, 0.0f);
    torque = 0.0f;
    friction = 0.2f;
    // Shape and size must be set before the two calls below, which read them. A polygon's vertices
    // must already be in place too, or its radius comes out as 0.
    shape = shape_;
    size = size_;
    ComputeBoundingRadius();
    SetMass(mass_);
}

void Body::SetMass(float mass_)
{
    mass = mass_;
    // Written as a negation so that a NaN mass also ends up as infinite.
    if (!(mass < FLT_MAX))
    {
        invMass = 0.0f;
        inertia = FLT_MAX;
        invInertia = 0.0f;
        return;
    }
    // A box of size (2, 1) and mass 3 gets 5 * 3 / 12 = 1.25. A polygon counts as a disc of
    // diameter size.x; its vertices play no part.
    if (shape == kBox)
        inertia = (size.x * size.x + size.y * size.y) * mass / 12.0f;
    else if (shape == kCircle || shape == kPolygon)
        inertia = Square(size.x * 0.5f) * mass / 2.0f;
    else
        return;
    invMass = 1.0f / mass;
    // A body of size 0 has no inertia: it then does not turn rather than turning infinitely fast.
    invInertia = inertia != 0.0f ? 1.0f / inertia : 0.0f;
}

void Body::ComputeBoundingRadius()
{
    switch (shape)
    {
    case kBox:
        boundingRadius = Sqrt(size.x * size.x + size.y * size.y) * 0.5f;
        break;
    case kCircle:
        boundingRadius = size.x * 0.5f;
        break;
    case kPolygon:
    {
        // The farthest vertex from the body's origin decides. Squared lengths are compared, so one
        // root at the end is enough.
        float largest = 0.0f;
        for (const CVector2& v : vertices)
            largest = Max(largest, v.LengthSquared());
        boundingRadius = Sqrt(largest);
        break;
    }
    default:
        boundingRadius = 0.0f;
    }
}

void Body::GetWorldVertices(std::vector<CVector2>& out, const CVector2& position_, float angle) const
{
    TransformPoints(out, vertices.data(), vertices.size(), position_, angle);
}

void Body::GetBoxCorners(std::vector<CVector2>& out, const CVector2& position_, float angle) const
{
    const float w = size.x * 0.5f;
    const float h = size.y * 0.5f;
    const CVector2 corners[4] = {CVector2(-w, -h), CVector2(w, -h), CVector2(w, h), CVector2(-w, h)};
    TransformPoints(out, corners, 4, position_, angle);
}

} // namespace tarn
