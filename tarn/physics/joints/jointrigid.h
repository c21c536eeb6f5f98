// JointRigid: a pin holding one point of each body together, at a world anchor given by Attach, with
// position correction (BiasFactor of the anchors' separation per step) and a softness.
//
//     JointRigid* j = new JointRigid;
//     j->Attach(bar, arms, anchor);   // bodies already at their starting places
//     world.AddJoint(j);
//
// The fields are named after their elements in a scene file. AccumulatedImpulse carries over from step
// to step as the warm start; Attach resets it. A joint whose mass matrix is singular (two static
// bodies, for example) gets M = 0 and pushes nothing.
#pragma once

#include "tarn/physics/joint.h"
#include "tarn/utils/math/cmatrix22.h"

namespace tarn
{

class JointRigid : public Joint
{
public:
    JointRigid() : BiasFactor(0.2f), Softness(0.0f) {}

    void Attach(Body* body1, Body* body2, const CVector2& anchor);

    std::string GetTypeName() const override { return "JointRigid"; }
    void Prepare(float inv_dt) override;
    void Solve() override;
    void Serialize(CXmlFileSys* filesys) override;

    CMatrix22 M;                 // effective-mass matrix of this step
    CVector2 LocalAnchor1;       // the anchor in body1's frame
    CVector2 LocalAnchor2;       // the anchor in body2's frame
    CVector2 R1;                 // LocalAnchor1 turned by body1's rotation
    CVector2 R2;                 // LocalAnchor2 turned by body2's rotation
    CVector2 Bias;               // position-correction velocity of this step
    CVector2 AccumulatedImpulse; // summed over the iterations, kept for the warm start
    float BiasFactor;
    float Softness; // added to the diagonal of the mass matrix; 0 is rigid
};

} // namespace tarn
