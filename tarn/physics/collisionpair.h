// CollisionPair: the contacts between two bodies and the sequential impulse solver that acts on them.
//
//     CollisionPair fresh(a, b);        // bounding-circle test, then FindContacts
//     stored.MergeContacts(fresh.contacts, fresh.count);   // impulses carried over by feature
//     stored.Prepare(inv_dt);           // once per step: masses, bias, warm start
//     stored.Solve();                   // once per solver iteration
//
// body1 is the body at the lower address; pairs order by (body1, body2) address. Position correction
// goes through the bodies' bias velocities (split impulses): it moves the bodies in this step but never
// enters their velocities. The pair does not own its bodies and is copied by value.
#pragma once

#include "tarn/physics/contactpoint.h"

namespace tarn
{

class Body;

class CollisionPair
{
public:
    static const int kMaxContacts = 10;
    // Penetration left alone by the position correction, and the share of the rest removed per step.
    static constexpr float kAllowedPenetration = 0.01f;
    static constexpr float kBiasFactor = 0.8f;

    CollisionPair(Body* a, Body* b);

    bool operator<(const CollisionPair& other) const;

    // The fresh contacts replace the stored ones; each takes the impulses of the first stored contact
    // with an equal feature. Bodies and friction stay.
    void MergeContacts(const ContactPoint* fresh, int freshCount);

    void Prepare(float inv_dt);
    void Solve();

    ContactPoint contacts[kMaxContacts];
    int count;
    Body* body1;
    Body* body2;
    bool impulseReported; // the first Solve of the step has reported its impulse
    float friction;       // sqrt(friction1 * friction2), set when contacts were looked for

private:
    friend class World;
    // The world's reusable fresh pair: built empty, then filled by Find for each candidate and emptied
    // again by ClearContacts (which needs the finders to write only the contacts they return).
    CollisionPair();
    void Find(Body* a, Body* b);
    void ClearContacts();

    // The world's pair search marks each pair it refreshes with the number of the search.
    unsigned mySearch;
};

} // namespace tarn
