// CRagdoll: the performer's record, the four bodies of the rag-doll and its three joints (head, legs,
// arms, in that order). A plain record whose fields are its interface; a default one has null bodies
// and three null joints. The bodies and joints belong to the game world while they are in it.
#pragma once

#include <vector>

namespace tarn
{

class Body;
class Joint;

class CRagdoll
{
public:
    CRagdoll();

    Body* legs;
    Body* torso; // the body whose position and rotation the scorer follows
    Body* arms;  // both arms as one body; its upper end is the hands
    Body* head;
    std::vector<Joint*> joints; // head joint, legs joint, arms joint
};

} // namespace tarn
