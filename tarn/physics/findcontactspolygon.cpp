/*
 * Finds the contacts of pairs with a polygon from outlines in world coordinates, built anew on
 * each call. Against a circle, each edge is tested by its closest point to the centre. Against a
 * box or another polygon, both outlines go through one shared path that collects the edge
 * crossings and then turns them into contacts.
 */
#include "tarn/physics/body.h"
#include "tarn/physics/collisionpair.h"
#include "tarn/physics/edgecrossing.h"
#include "tarn/physics/findcontacts.h"

namespace tarn
{

namespace
{

int FindContactsOutlines(ContactPoint* contacts, const std::vector<CVector2>& v1,
                         const std::vector<CVector2>& v2, const CVector2& dir)
{
    // Scratch space for one call: ContactsFromCrossings reorders and thins out this array, so
    // nothing may rely on its contents afterwards.
    EdgeCrossing crossings[kMaxCrossings];
    const int count = FindEdgeCrossings(crossings, v1, v2, dir);
    return ContactsFromCrossings(contacts, crossings, count, v1, v2);
}

} // namespace

int FindContactsPolygonCircle(ContactPoint* contacts, Body* polygon, Body* circle)
{
    std::vector<CVector2> v;
    polygon->GetWorldVertices(v, polygon->position, polygon->rotation);
    const float r = 0.5f * circle->size.x;
    const size_t n = v.size();
    int written = 0;
    // Edges are taken in outline order until the contact array is full. Where a corner is the
    // nearest point of both its edges, each edge reports it, giving two contacts at the same
    // place.
    for (size_t i = 0; i < n && written < CollisionPair::kMaxContacts; ++i)
    {
        const CVector2 p = ClosestPointOnSegment(v[i], v[(i + 1) % n], circle->position);
        const CVector2 d = circle->position - p;
        if (d.LengthSquared() > r * r)
            continue;
        ContactPoint& c = contacts[written++];
        c.position = p;
        c.normal = d.GetNormalized();
        c.separation = d.Length() - r;
        c.feature = ContactFeature();
    }
    return written;
}

int FindContactsPolygonBox(ContactPoint* contacts, Body* polygon, Body* box)
{
    std::vector<CVector2> v1, v2;
    polygon->GetWorldVertices(v1, polygon->position, polygon->rotation);
    box->GetBoxCorners(v2, box->position, box->rotation);
    // The polygon is the first outline, so dir must run from it to the box.
    return FindContactsOutlines(contacts, v1, v2, box->position - polygon->position);
}

int FindContactsPolygonPolygon(ContactPoint* contacts, Body* a, Body* b)
{
    std::vector<CVector2> v1, v2;
    a->GetWorldVertices(v1, a->position, a->rotation);
    b->GetWorldVertices(v2, b->position, b->rotation);
    return FindContactsOutlines(contacts, v1, v2, b->position - a->position);
}

} // namespace tarn
