/*
 * Solves a two-body point constraint with impulses at a shared anchor. Attach stores the anchor
 * relative to each body, Prepare turns it back into world arms and builds the matrix and bias
 * velocity for the step, and Solve applies corrections from them. The summed impulse passes from
 * Solve into the next Prepare, which must therefore run once before the iterations of each step.
 */
#include "tarn/physics/joints/jointrigid.h"

#include "tarn/physics/body.h"
#include "tarn/physics/contactsolver.h"
#include "tarn/physics/jointfactory.h"
#include "tarn/physics/physicsxml.h"
#include "tarn/physics/rotation.h"

#include <cmath>

namespace tarn
{

namespace
{

// Constructing this static object registers the type before the scene reader asks JointFactory for
// it by name.
JointRegistrar<JointRigid> s_registerRigid("JointRigid");

bool Finite(const CMatrix22& m)
{
    return std::isfinite(m.col1.x) && std::isfinite(m.col1.y) && std::isfinite(m.col2.x) &&
           std::isfinite(m.col2.y);
}

// The inertia part of the mass matrix for an arm r: invI * [[r.y^2, -r.x r.y], [-r.x r.y, r.x^2]].
CMatrix22 ArmMatrix(float invInertia, const CVector2& r)
{
    // With invInertia 2 and r = (1, 3), off is -6 and the columns are (18, -6) and (-6, 2).
    const float off = invInertia * (-r.x * r.y);
    return CMatrix22(CVector2(invInertia * (r.y * r.y), off), CVector2(off, invInertia * (r.x * r.x)));
}

} // namespace

void JointRigid::Attach(Body* body1_, Body* body2_, const CVector2& anchor)
{
    body1 = body1_;
    body2 = body2_;
    // The transpose of a rotation matrix is its inverse, so this undoes the body's turn. Both
    // bodies must be non-null and already placed, since later movement is measured against these
    // local anchors.
    LocalAnchor1 = CMatrix22(body1->rotation).Transpose() * (anchor - body1->position);
    LocalAnchor2 = CMatrix22(body2->rotation).Transpose() * (anchor - body2->position);
    AccumulatedImpulse.Set(0.0f, 0.0f);
    Softness = 0.0f;
    BiasFactor = 0.2f;
}

void JointRigid::Prepare(float inv_dt)
{
    R1 = Rotation(body1->rotation) * LocalAnchor1;
    R2 = Rotation(body2->rotation) * LocalAnchor2;

    const float m = body1->invMass + body2->invMass;
    const CMatrix22 K1(CVector2(m, 0.0f), CVector2(0.0f, m));
    CMatrix22 K = K1 + ArmMatrix(body1->invInertia, R1) + ArmMatrix(body2->invInertia, R2);
    // Matches the Softness term in Solve; the two must use the same value within a step.
    K.col1.x += Softness;
    K.col2.y += Softness;
    // Catches an exactly singular K, while the Finite test catches an inverse that overflowed or
    // became NaN.
    const float det = K.col1.x * K.col2.y - K.col2.x * K.col1.y;
    M = K.Invert();
    // Nothing to move (or a degenerate anchor): no impulse rather than an undefined one.
    if (det == 0.0f || !Finite(M))
        M = CMatrix22();

    const CVector2 a1 = body1->position + R1;
    const CVector2 a2 = body2->position + R2;
    // With BiasFactor 0.2, inv_dt 60 and anchors 0.1 apart, the bias speed is 1.2, which closes
    // 0.02, a fifth of the gap, in one step. An inv_dt of 0 gives no correction.
    Bias = (-BiasFactor * inv_dt) * (a2 - a1);

    // Warm start with last step's impulse.
    ApplyImpulse(body1, body2, R1, R2, AccumulatedImpulse);
}

void JointRigid::Solve()
{
    const CVector2 dv = RelativeVelocity(body1, body2, R1, R2);
    // Uses the sum before this iteration's impulse is added, warm start included. The sum is not
    // clamped, so the pin can pull as well as push.
    const CVector2 impulse = M * (Bias - dv - Softness * AccumulatedImpulse);
    ApplyImpulse(body1, body2, R1, R2, impulse);
    AccumulatedImpulse += impulse;
}

void JointRigid::Serialize(CXmlFileSys* filesys)
{
    SerializeJoint(filesys, body1, body2,
                   [&]
                   {
                       SerializeField(filesys, __FILE__, __LINE__, M, "M");
                       SerializeField(filesys, __FILE__, __LINE__, LocalAnchor1, "LocalAnchor1");
                       SerializeField(filesys, __FILE__, __LINE__, LocalAnchor2, "LocalAnchor2");
                       SerializeField(filesys, __FILE__, __LINE__, R1, "R1");
                       SerializeField(filesys, __FILE__, __LINE__, R2, "R2");
                       SerializeField(filesys, __FILE__, __LINE__, Bias, "Bias");
                       SerializeField(filesys, __FILE__, __LINE__, AccumulatedImpulse, "AccumulatedImpulse");
                       SerializeField(filesys, __FILE__, __LINE__, BiasFactor, "BiasFactor");
                       SerializeField(filesys, __FILE__, __LINE__, Softness, "Softness");
                   });
}

} // namespace tarn
