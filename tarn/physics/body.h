// Body: a rigid box, circle or polygon of the physics engine, plain data that the world, the contact
// finders, the solver, joints, forces and the game read and write directly.
//
//     Body* b = new Body;
//     b->Init(CVector2(2, 1), 3.0f, Body::kBox);   // size, mass (FLT_MAX: static), shape
//     b->position.Set(0, -5);
//     world.AddBody(b);                             // the world owns it from now on
//
// The body owns its listener and deletes it in its destructor. A body with inverse mass 0 is static.
// Units: world units, seconds, radians.
#pragma once

#include "tarn/utils/math/cvector2.h"

#include <string>
#include <vector>

namespace tarn
{

class IBodyListener;

class Body
{
public:
    enum
    {
        kBox = 0,
        kCircle = 1,
        kPolygon = 2
    };

    Body();
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Resets the state to rest at the origin, friction 0.2, then sets shape, size, bounding radius and
    // mass. Collision group, game data, listener and vertices stay.
    void Init(const CVector2& size, float mass, int shape);

    // Mass FLT_MAX or more: infinite (inverse mass and inverse inertia 0). Another shape than box,
    // circle or polygon only stores the mass.
    void SetMass(float mass);

    void ComputeBoundingRadius();
    float GetBoundingRadius() const { return boundingRadius; }

    // The polygon's vertices, or the box's corners (-w/2, -h/2), (w/2, -h/2), (w/2, h/2), (-w/2, h/2),
    // turned by angle and moved to position; out is replaced.
    void GetWorldVertices(std::vector<CVector2>& out, const CVector2& position, float angle) const;
    void GetBoxCorners(std::vector<CVector2>& out, const CVector2& position, float angle) const;

    std::vector<CVector2> vertices; // polygon outline in body coordinates (shape kPolygon only)
    int shape;
    CVector2 position;
    float rotation;
    CVector2 velocity;
    float angularVelocity;
    // Position correction from contacts: moves the body in the step it arises, never enters velocity.
    CVector2 biasVelocity;
    float biasAngularVelocity;
    // Accumulated for one step, then cleared by the world.
    CVector2 force;
    float torque;
    CVector2 size; // box: width, height; circle: diameter in x
    float friction;
    float mass;
    float invMass;
    float inertia;
    float invInertia;
    float boundingRadius;
    int collisionGroup; // 0 .. 31, a row of the world's collision table
    std::string gameData;
    IBodyListener* listener;
};

} // namespace tarn
