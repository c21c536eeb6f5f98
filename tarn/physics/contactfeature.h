// ContactFeature: names a contact by the edges it came from, so that the solver can carry its impulses
// from one step to the next. Box sides are numbered 1 to 4, 0 is no edge, polygons use edge indices;
// a fresh feature (circle contacts, unmatched points) has all four at -6.
#pragma once

namespace tarn
{

struct ContactFeature
{
    ContactFeature() : inEdge1(kFresh), outEdge1(kFresh), inEdge2(kFresh), outEdge2(kFresh) {}

    bool operator==(const ContactFeature& other) const
    {
        return inEdge1 == other.inEdge1 && outEdge1 == other.outEdge1 && inEdge2 == other.inEdge2 &&
               outEdge2 == other.outEdge2;
    }
    bool operator!=(const ContactFeature& other) const { return !(*this == other); }

    static const int kFresh = -6;

    int inEdge1;  // entry edge of the first shape
    int outEdge1; // exit edge of the first shape
    int inEdge2;  // entry edge of the second shape
    int outEdge2; // exit edge of the second shape
};

} // namespace tarn
