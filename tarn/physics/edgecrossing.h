// The outline intersection behind the polygon contact finders. Outlines are lists of world points;
// edge i runs from point i to point (i + 1) mod N.
//
//     EdgeCrossing crossings[kMaxCrossings];
//     int n = FindEdgeCrossings(crossings, v1, v2, positionB - positionA);   // at most 50
//     int count = ContactsFromCrossings(contacts, crossings, n, v1, v2);     // at most 10
//
// Each stretch of overlap between an entering and a leaving crossing (a CrossingSpan of two) gives two
// contacts at its ends, with separation -depth / 4 (MeasureSpanDepth) and the span's four edges as
// feature; a lone crossing gives one contact with separation 0 and a fresh feature. Fewer than two
// crossings give no contacts. Normals point from the first outline to the second.
#pragma once

#include "tarn/physics/contactpoint.h"
#include "tarn/utils/math/cvector2.h"

#include <vector>

namespace tarn
{

// A point where an edge of the first outline crosses an edge of the second.
struct EdgeCrossing
{
    EdgeCrossing() : discarded(false), edge1(0), edge2(0), entering(false), distance1(0.0f), distance2(0.0f)
    {
    }

    bool discarded; // set while unmatched crossings are sorted out
    int edge1;      // edge index in the first outline
    int edge2;      // edge index in the second outline
    CVector2 point;
    bool entering;   // the first outline's edge runs into the second outline here
    float distance1; // squared distance of the point from the start of edge1
    float distance2; // squared distance from the start of edge2
};

// An entering crossing and the leaving one after it, or a lone crossing (single: last is first).
struct CrossingSpan
{
    EdgeCrossing first;
    EdgeCrossing last;
    bool single;
};

const int kMaxCrossings = 50;

// Sweeps both outlines along dir for the edge pairs whose extents overlap, and records their crossings
// into crossings (room for kMaxCrossings); further crossings are ignored. Returns the number recorded.
int FindEdgeCrossings(EdgeCrossing* crossings, const std::vector<CVector2>& v1,
                      const std::vector<CVector2>& v2, const CVector2& dir);

// Matches the crossings into spans and writes their contacts (at most CollisionPair::kMaxContacts).
// Reorders the crossings and removes unmatched ones. Returns the number of contacts written.
int ContactsFromCrossings(ContactPoint* contacts, EdgeCrossing* crossings, int count,
                          const std::vector<CVector2>& v1, const std::vector<CVector2>& v2);

// The greatest height of the first outline above the second, measured along normal, over the chord of
// a span of two crossings: 0 or more.
float MeasureSpanDepth(const CrossingSpan& span, const CVector2& normal, const std::vector<CVector2>& v1,
                       const std::vector<CVector2>& v2);

} // namespace tarn
