// ICollisionListener: told of every impulse a game body's listener (CBodyGfx) reports. The scorer
// implements it to learn of the performer's contacts.
//
//     gfx->SetCollisionListener(&scorer);   // not owned
//     // the solver's report: OnCollision(impulse, the performer's body, the other body)
#pragma once

namespace tarn
{

class Body;

class ICollisionListener
{
public:
    virtual ~ICollisionListener() {}
    // impulse: the squared length of the normal impulse the body's listener was given; body: the body
    // whose listener forwards it; other: the other body of the pair.
    virtual void OnCollision(float impulse, Body* body, Body* other) = 0;
};

} // namespace tarn
