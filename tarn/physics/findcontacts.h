// The narrow phase: FindContacts writes the contact points of two bodies whose bounding circles overlap
// into an array of CollisionPair::kMaxContacts and returns their number. It picks a finder by the two
// shapes; a finder that ran with the bodies swapped is turned back into the pair's order by
// FlipContacts. Normals point from body1 to body2, separations are negative in overlap.
//
//     box - box        FindContactsBoxBox: separating axes, incident edge clipped to the reference face
//     circle - circle  FindContactsCircleCircle: one contact
//     box - circle     FindContactsBoxCircle: one contact at the box's point nearest the centre
//     polygon - circle FindContactsPolygonCircle: one contact per edge the circle reaches
//     polygon - box    FindContactsPolygonBox and FindContactsPolygonPolygon: the outlines' crossings
//     polygon-polygon  (edgecrossing.h), two contacts per stretch of overlap, one per lone crossing
//
// A finder writes position, normal, separation and feature of each contact it returns and touches no
// other element of the array. Circle contacts carry a fresh feature; box-box and polygon span contacts
// name the edges they came from. A box flipped against a polygon keeps the crossing points (they lie on
// both outlines).
#pragma once

#include "tarn/physics/contactfeature.h"
#include "tarn/physics/contactpoint.h"
#include "tarn/utils/math/cvector2.h"

namespace tarn
{

class Body;

// A point of the box clipping stage.
struct ClippedPoint
{
    CVector2 position;
    ContactFeature feature;
};

int FindContacts(ContactPoint* contacts, Body* body1, Body* body2);

// Negates each normal and, when body1 is a circle, moves each point onto its outline. Returns count.
int FlipContacts(ContactPoint* contacts, Body* body1, Body* body2, int count);

int FindContactsBoxBox(ContactPoint* contacts, Body* a, Body* b);
int FindContactsCircleCircle(ContactPoint* contacts, Body* a, Body* b);
int FindContactsBoxCircle(ContactPoint* contacts, Body* box, Body* circle);
int FindContactsPolygonCircle(ContactPoint* contacts, Body* polygon, Body* circle);
int FindContactsPolygonBox(ContactPoint* contacts, Body* polygon, Body* box);
int FindContactsPolygonPolygon(ContactPoint* contacts, Body* a, Body* b);

// Keeps the part of the segment in[0]-in[1] with n . p <= offset; a cut point takes the feature of the
// end it replaces, with this side's edge number. Returns the points written to out (0 to 2).
int ClipToSide(ClippedPoint out[2], const ClippedPoint in[2], const CVector2& n, float offset, int edge);

} // namespace tarn
