/*
 * Picks the contact finder for a pair of bodies by their shapes, and holds the circle finders that
 * need no polygon. A mixed pair has one finder with a fixed argument order; for the reverse order
 * FindContacts calls it with the bodies swapped and lets FlipContacts turn the result around in
 * place. Both finders here write contacts[0] only once their distance tests have passed.
 */
#include "tarn/physics/findcontacts.h"
#include "tarn/physics/rotation.h"

#include "tarn/physics/body.h"
#include "tarn/utils/math/cmatrix22.h"

namespace tarn
{

int FindContacts(ContactPoint* contacts, Body* body1, Body* body2)
{
    const int s1 = body1->shape;
    const int s2 = body2->shape;
    if (s1 == Body::kBox && s2 == Body::kBox)
        return FindContactsBoxBox(contacts, body1, body2);
    if (s1 == Body::kCircle && s2 == Body::kCircle)
        return FindContactsCircleCircle(contacts, body1, body2);
    if (s1 == Body::kBox && s2 == Body::kCircle)
        return FindContactsBoxCircle(contacts, body1, body2);
    // The finder's count is an argument of the flip, so the contacts are already written when
    // FlipContacts starts on them.
    if (s1 == Body::kCircle && s2 == Body::kBox)
        return FlipContacts(contacts, body1, body2, FindContactsBoxCircle(contacts, body2, body1));
    if (s1 == Body::kPolygon && s2 == Body::kCircle)
        return FindContactsPolygonCircle(contacts, body1, body2);
    if (s1 == Body::kCircle && s2 == Body::kPolygon)
        return FlipContacts(contacts, body1, body2, FindContactsPolygonCircle(contacts, body2, body1));
    if (s1 == Body::kPolygon && s2 == Body::kBox)
        return FindContactsPolygonBox(contacts, body1, body2);
    if (s1 == Body::kBox && s2 == Body::kPolygon)
        return FlipContacts(contacts, body1, body2, FindContactsPolygonBox(contacts, body2, body1));
    if (s1 == Body::kPolygon && s2 == Body::kPolygon)
        return FindContactsPolygonPolygon(contacts, body1, body2);
    return 0;
}

int FlipContacts(ContactPoint* contacts, Body* body1, Body* body2, int count)
{
    (void)body2; // a box as body1 meets only polygons
    for (int i = 0; i < count; ++i)
    {
        ContactPoint& c = contacts[i];
        c.normal = -c.normal;
        // Slides the point along its ray from the centre out to the circle's outline: for a circle
        // at (0, 0) with size.x 2, a point at (0.5, 0) becomes (1, 0). The separation is the same
        // in either order and stays as it is.
        if (body1->shape == Body::kCircle)
            c.position =
                body1->position + (body1->size.x * 0.5f) * (c.position - body1->position).GetNormalized();
    }
    return count;
}

int FindContactsCircleCircle(ContactPoint* contacts, Body* a, Body* b)
{
    const float ra = 0.5f * a->size.x;
    const float rb = 0.5f * b->size.x;
    const CVector2 d = b->position - a->position;
    const float dist = d.Length();
    if (dist > ra + rb)
        return 0;
    ContactPoint& c = contacts[0];
    c.normal = d.GetNormalized();
    c.position = a->position + ra * c.normal;
    // Radii 1 and 2 at distance 2.5 give -0.5. Circles that just touch pass the test above and
    // give separation 0.
    c.separation = dist - (ra + rb);
    c.feature = ContactFeature();
    return 1;
}

int FindContactsBoxCircle(ContactPoint* contacts, Body* box, Body* circle)
{
    const CVector2 h = 0.5f * box->size;
    const float r = 0.5f * circle->size.x;
    if ((box->position - circle->position).Length() > r + h.Length())
        return 0;

    // The circle's centre in box coordinates, clamped into the box.
    const CMatrix22 rot = Rotation(box->rotation);
    const CVector2 q = circle->position - box->position;
    const float local[2] = {Dot(q, rot.col1), Dot(q, rot.col2)};
    const float half[2] = {h.x, h.y};
    float closestLocal[2];
    // Sums the squared overshoot on each axis where the centre lies outside the box. Half extents
    // (2, 1) and a local centre of (3, 0.5) give D = 1 and the closest point (2, 0.5); a radius of
    // 1.5 then gives separation -0.5.
    float D = 0.0f;
    for (int k = 0; k < 2; ++k)
    {
        if (local[k] < -half[k])
        {
            D += Square(local[k] + half[k]);
            closestLocal[k] = -half[k];
        }
        else if (local[k] > half[k])
        {
            D += Square(local[k] - half[k]);
            closestLocal[k] = half[k];
        }
        else
            closestLocal[k] = local[k];
    }
    if (D > r * r)
        return 0;

    const CVector2 closest = box->position + closestLocal[0] * rot.col1 + closestLocal[1] * rot.col2;
    ContactPoint& c = contacts[0];
    c.position = closest;
    c.normal = (circle->position - closest).GetNormalized();
    c.separation = Sqrt(D) - r;
    c.feature = ContactFeature();
    return 1;
}

} // namespace tarn
