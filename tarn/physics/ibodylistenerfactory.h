// IBodyListenerFactory: makes the listener of each body the scene reader loads. The world borrows it
// (World::listenerFactory); its owner keeps it alive. The result belongs to the body; null means none.
#pragma once

namespace tarn
{

class Body;
class IBodyListener;

class IBodyListenerFactory
{
public:
    virtual ~IBodyListenerFactory() {}
    virtual IBodyListener* Create(Body* body) = 0;
};

} // namespace tarn
