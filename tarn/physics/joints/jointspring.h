// JointSpring: pulls the two bodies' centres together while they are farther apart than RestLength
// and pushes them apart while closer, with the square of the length error (stiffness Strech or
// Compress), and damps their relative velocity. It changes linear velocities only, and applies the
// impulse of its Prepare once in every solver iteration.
//
// It has no attach operation: the scene reader (or the owner) sets body1 and body2. The fields are
// named after their elements in a scene file ("Strech" is spelt so there); the impulse is not saved.
#pragma once

#include "tarn/physics/joint.h"
#include "tarn/utils/math/cvector2.h"

namespace tarn
{

class JointSpring : public Joint
{
public:
    JointSpring() : Strech(0.0f), Compress(0.0f), Damping(0.0f), RestLength(0.0f) {}

    std::string GetTypeName() const override { return "JointSpring"; }
    void Prepare(float inv_dt) override;
    void Solve() override;
    void Serialize(CXmlFileSys* filesys) override;

    float Strech;   // stiffness while longer than RestLength
    float Compress; // stiffness while shorter
    float Damping;  // share of the relative velocity taken away per second
    float RestLength;
    CVector2 impulse; // of this step, from body1's side
};

} // namespace tarn
