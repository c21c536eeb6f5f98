// The two engines behind one face: build a scene, step it, read body positions and joint gaps.
#pragma once

#include "scene.h"

#include <cstdint>
#include <memory>

namespace bench
{

struct Settings
{
    static constexpr float kDt = 1.0f / 60.0f;
    static const int kIterations = 10;
    static constexpr float kGravity = 10.0f;
    static constexpr float kSlop = 0.01f;
    static constexpr float kFriction = 0.2f; // this engine's body friction; Chipmunk's shapes get its root
};

class Engine
{
public:
    virtual ~Engine() {}
    virtual const char* Name() const = 0;
    virtual void Step() = 0;
    // The pair search alone (this engine only; Chipmunk answers false).
    virtual bool SearchPairs() { return false; }
    // FNV-1a over the bits of every body's position, rotation, velocity and angular velocity, in scene
    // order (this engine only; Chipmunk answers 0).
    virtual uint64_t StateHash() const { return 0; }
    virtual void Position(int body, float& x, float& y) const = 0;
    // Distance between the two bodies' points of a joint.
    virtual float JointGap(int joint) const = 0;
};

std::unique_ptr<Engine> MakeTarn(const Scene& scene);
std::unique_ptr<Engine> MakeChipmunk(const Scene& scene);
const char* ChipmunkVersion();
int ChipmunkFloatBytes();

} // namespace bench
