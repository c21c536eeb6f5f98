// IBodyListener: how the world of the physics engine tells the outside about one body. The body owns its
// listener and deletes it with itself. World::Simulate calls OnMove after every step; the pair search
// calls OnContact for each step in which the body touches another; the solver calls OnImpulse once per
// pair and step with the squared first normal impulse. WantsCollisionEvents is asked before every
// OnContact and OnImpulse; false suppresses the call. Listeners must not change the world's lists
// during a call.
#pragma once

#include "tarn/utils/math/cvector2.h"

namespace tarn
{

class Body;
class CollisionPair;
class CXmlFileSys;

class IBodyListener
{
public:
    IBodyListener() : myUserData(nullptr) {}
    virtual ~IBodyListener() {}

    virtual void OnMove(const CVector2& position, float rotation, const CVector2& size) = 0;
    virtual bool WantsCollisionEvents() { return true; }
    // The freshly built pair, valid only during the call; its contacts carry no impulses yet.
    virtual void OnContact(CollisionPair* pair) = 0;
    virtual void OnImpulse(float impulse, Body* other) = 0;
    // For the owner's use; the engine calls neither.
    virtual void SetUserData(void* data) { myUserData = data; }
    virtual void* GetUserData() { return myUserData; }
    // The listener's own settings inside the body's "Gfx" element of a scene file.
    virtual void Serialize(CXmlFileSys* filesys) = 0;

private:
    void* myUserData;
};

} // namespace tarn
