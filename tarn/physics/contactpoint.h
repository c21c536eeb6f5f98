// ContactPoint: one point where the two bodies of a CollisionPair touch, with the solver's accumulated
// impulses and per-step masses. The normal points from the pair's first body to its second; a negative
// separation means overlap.
#pragma once

#include "tarn/physics/contactfeature.h"
#include "tarn/utils/math/cvector2.h"

namespace tarn
{

struct ContactPoint
{
    ContactPoint()
        : separation(0.0f), normalImpulse(0.0f), tangentImpulse(0.0f), biasImpulse(0.0f), normalMass(0.0f),
          tangentMass(0.0f), bias(0.0f)
    {
    }

    CVector2 position;
    CVector2 normal;
    CVector2 offset1; // position minus the first body's position, as of the last Solve
    CVector2 offset2; // the same for the second body
    float separation;
    float normalImpulse;  // accumulated over the step, never negative
    float tangentImpulse; // accumulated friction, within +- friction * normalImpulse
    float biasImpulse;    // accumulated on the bias velocities, never negative
    float normalMass;     // inverse of the effective mass along the normal
    float tangentMass;
    float bias; // target separating velocity of the position correction
    ContactFeature feature;
};

} // namespace tarn
