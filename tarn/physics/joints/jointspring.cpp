/*
 * Turns the distance between two body centres into one impulse along the line joining them, plus
 * damping. Prepare computes it from the positions and velocities at that moment, and Solve applies
 * the stored value without recomputing it, so Prepare must come first in each step.
 */
#include "tarn/physics/joints/jointspring.h"

#include "tarn/physics/body.h"
#include "tarn/physics/jointfactory.h"
#include "tarn/physics/physicsxml.h"

namespace tarn
{

namespace
{

JointRegistrar<JointSpring> s_registerSpring("JointSpring");

} // namespace

void JointSpring::Prepare(float inv_dt)
{
    const CVector2 d = body2->position - body1->position;

    // Damping: Damping times the relative velocity times the step's time, always against the motion.
    CVector2 D;
    // Dividing by inv_dt multiplies by the step time, so an inv_dt of 0 has to be kept out.
    if (Damping != 0.0f && inv_dt != 0.0f)
    {
        D = Damping * (body1->velocity - body2->velocity);
        D.x /= inv_dt;
        D.y /= inv_dt;
    }

    const float len = d.Length();
    const CVector2 dir = d.GetNormalized();
    // Squaring loses the sign of the length error, so each branch sets the direction itself. At
    // exactly RestLength, or with zero stiffness on that side, only damping remains.
    if (len > RestLength && Strech > 0.0f)
        impulse = inv_dt * (Strech * Square(len - RestLength)) * dir - D;
    else if (len < RestLength && Compress > 0.0f)
        impulse = -(inv_dt * (Compress * Square(len - RestLength)) * dir) - D;
    else
        impulse = -D;
}

void JointSpring::Solve()
{
    // Opposite signs keep total momentum unchanged between movable bodies; a body with invMass 0
    // stays put.
    body1->velocity += body1->invMass * impulse;
    body2->velocity -= body2->invMass * impulse;
}

void JointSpring::Serialize(CXmlFileSys* filesys)
{
    SerializeJoint(filesys, body1, body2,
                   [&]
                   {
                       SerializeField(filesys, __FILE__, __LINE__, Strech, "Strech");
                       SerializeField(filesys, __FILE__, __LINE__, Compress, "Compress");
                       SerializeField(filesys, __FILE__, __LINE__, Damping, "Damping");
                       SerializeField(filesys, __FILE__, __LINE__, RestLength, "RestLength");
                   });
}

} // namespace tarn
