// CRagdoll: the performer's record, the four bodies of the rag-doll and its three joints (head, legs,
// arms, in that order). A plain record whose fields are its interface; a default one has null bodies
// and three null joints. The bodies and joints belong to the game world while they are in it.
//
//     performer.Translate(d);   // all four bodies move by d
//     performer.TearDown();     // painted into the backdrop, then out of the world and deleted
#pragma once

#include "tarn/utils/math/cvector2.h"

#include <vector>

namespace tarn
{

class Body;
class Joint;

class CRagdoll
{
public:
    CRagdoll();

    // Adds d to the position of each body there is.
    void Translate(const CVector2& d);
    // Paints each body's sprite into the game's background and forgets its collision listener (legs,
    // torso, head, arms), nudges the background so that it is redrawn, removes and deletes the three
    // joints, then removes arms, legs, torso and head from the game world (which deletes a grip joint on
    // the arms; the game state's grip is cleared with it) and deletes them. The record is empty after.
    void TearDown();

    Body* legs;
    Body* torso; // the body whose position and rotation the scorer follows
    Body* arms;  // both arms as one body; its upper end is the hands
    Body* head;
    std::vector<Joint*> joints; // head joint, legs joint, arms joint
};

} // namespace tarn
