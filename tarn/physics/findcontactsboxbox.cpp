#include "tarn/physics/body.h"
#include "tarn/physics/findcontacts.h"
#include "tarn/physics/rotation.h"
#include "tarn/utils/math/cmatrix22.h"

#include <utility>

namespace tarn
{

namespace
{

// A side's separation must beat the best so far by this much to be taken: keeps the reference face
// from flickering between nearly equal axes.
const float kRelativeTolerance = 0.95f;
const float kAbsoluteTolerance = 0.01f;

enum Axis
{
    kFaceAX,
    kFaceAY,
    kFaceBX,
    kFaceBY
};

// The edge of the incident box (half extents h, at pos, turned by rot) most anti-parallel to the
// reference face's normal, in world coordinates, with the box's edge numbers as the second shape's.
void FindIncidentEdge(ClippedPoint c[2], const CVector2& h, const CVector2& pos, const CMatrix22& rot,
                      const CVector2& normal)
{
    const CVector2 m = -(rot.Transpose() * normal);
    const CVector2 a = Abs(m);
    struct Corner
    {
        float x, y;
        int in, out;
    };
    Corner first, second;
    if (a.x > a.y)
    {
        if (m.x >= 0.0f)
        {
            first = {h.x, -h.y, 3, 4};
            second = {h.x, h.y, 4, 1};
        }
        else
        {
            first = {-h.x, h.y, 1, 2};
            second = {-h.x, -h.y, 2, 3};
        }
    }
    else if (m.y >= 0.0f)
    {
        first = {h.x, h.y, 4, 1};
        second = {-h.x, h.y, 1, 2};
    }
    else
    {
        first = {-h.x, -h.y, 2, 3};
        second = {h.x, -h.y, 3, 4};
    }
    const Corner corners[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        c[i].feature = ContactFeature();
        c[i].feature.inEdge2 = corners[i].in;
        c[i].feature.outEdge2 = corners[i].out;
        c[i].position = pos + rot * CVector2(corners[i].x, corners[i].y);
    }
}

} // namespace

int ClipToSide(ClippedPoint out[2], const ClippedPoint in[2], const CVector2& n, float offset, int edge)
{
    int written = 0;
    const float d0 = Dot(n, in[0].position) - offset;
    const float d1 = Dot(n, in[1].position) - offset;
    if (d0 <= 0.0f)
        out[written++] = in[0];
    if (d1 <= 0.0f)
        out[written++] = in[1];
    if (d0 * d1 < 0.0f)
    {
        const float t = d0 / (d0 - d1);
        out[written].position = in[0].position + t * (in[1].position - in[0].position);
        if (d0 > 0.0f)
        {
            out[written].feature = in[0].feature;
            out[written].feature.inEdge1 = edge;
            out[written].feature.inEdge2 = 0;
        }
        else
        {
            out[written].feature = in[1].feature;
            out[written].feature.outEdge1 = edge;
            out[written].feature.outEdge2 = 0;
        }
        ++written;
    }
    return written;
}

int FindContactsBoxBox(ContactPoint* contacts, Body* A, Body* B)
{
    const CVector2 hA = 0.5f * A->size;
    const CVector2 hB = 0.5f * B->size;
    const CVector2& posA = A->position;
    const CVector2& posB = B->position;
    const CMatrix22 rotA = Rotation(A->rotation);
    const CMatrix22 rotB = Rotation(B->rotation);
    const CMatrix22 rotAT = rotA.Transpose();
    const CMatrix22 rotBT = rotB.Transpose();

    const CVector2 dp = posB - posA;
    const CVector2 dA = rotAT * dp;
    const CVector2 dB = rotBT * dp;
    const CMatrix22 C = rotAT * rotB;
    const CMatrix22 absC = Abs(C);
    const CMatrix22 absCT = absC.Transpose();

    // Separation along each box's two axes; any positive one separates the boxes.
    const CVector2 faceA = Abs(dA) - hA - absC * hB;
    if (faceA.x > 0.0f || faceA.y > 0.0f)
        return 0;
    const CVector2 faceB = Abs(dB) - absCT * hA - hB;
    if (faceB.x > 0.0f || faceB.y > 0.0f)
        return 0;

    // The reference axis: the least penetration, with a bias towards the earlier candidates.
    Axis axis = kFaceAX;
    float separation = faceA.x;
    CVector2 normal = dA.x > 0.0f ? rotA.col1 : -rotA.col1;
    if (faceA.y > kRelativeTolerance * separation + kAbsoluteTolerance * hA.y)
    {
        axis = kFaceAY;
        separation = faceA.y;
        normal = dA.y > 0.0f ? rotA.col2 : -rotA.col2;
    }
    if (faceB.x > kRelativeTolerance * separation + kAbsoluteTolerance * hB.x)
    {
        axis = kFaceBX;
        separation = faceB.x;
        normal = dB.x > 0.0f ? rotB.col1 : -rotB.col1;
    }
    if (faceB.y > kRelativeTolerance * separation + kAbsoluteTolerance * hB.y)
    {
        axis = kFaceBY;
        separation = faceB.y;
        normal = dB.y > 0.0f ? rotB.col2 : -rotB.col2;
    }

    // The reference face (front normal and offset) with its two side planes, and the incident edge of
    // the other box. The side planes of an x face are numbered 3 (negative) and 1, of a y face 2 and 4.
    const bool referenceIsB = axis == kFaceBX || axis == kFaceBY;
    const bool xFace = axis == kFaceAX || axis == kFaceBX;
    const CVector2& refPos = referenceIsB ? posB : posA;
    const CMatrix22& refRot = referenceIsB ? rotB : rotA;
    const CVector2& refHalf = referenceIsB ? hB : hA;
    const CVector2 frontNormal = referenceIsB ? -normal : normal;
    const float front = Dot(refPos, frontNormal) + (xFace ? refHalf.x : refHalf.y);
    const CVector2 sideNormal = xFace ? refRot.col2 : refRot.col1;
    const float side = Dot(refPos, sideNormal);
    const float sideHalf = xFace ? refHalf.y : refHalf.x;
    const float negSide = sideHalf - side;
    const float posSide = sideHalf + side;
    const int negEdge = xFace ? 3 : 2;
    const int posEdge = xFace ? 1 : 4;
    ClippedPoint incident[2];
    if (referenceIsB)
        FindIncidentEdge(incident, hA, posA, rotA, frontNormal);
    else
        FindIncidentEdge(incident, hB, posB, rotB, frontNormal);

    // Clip the incident edge to the reference face's side planes.
    ClippedPoint clip1[2];
    ClippedPoint clip2[2];
    if (ClipToSide(clip1, incident, -sideNormal, negSide, negEdge) < 2)
        return 0;
    if (ClipToSide(clip2, clip1, sideNormal, posSide, posEdge) < 2)
        return 0;

    // Keep the points behind the front face, moved onto it.
    int count = 0;
    for (int i = 0; i < 2; ++i)
    {
        const float sep = Dot(frontNormal, clip2[i].position) - front;
        if (sep > 0.0f)
            continue;
        ContactPoint& c = contacts[count++];
        c.separation = sep;
        c.normal = normal;
        c.position = clip2[i].position - sep * frontNormal;
        c.feature = clip2[i].feature;
        if (referenceIsB)
        {
            std::swap(c.feature.inEdge1, c.feature.inEdge2);
            std::swap(c.feature.outEdge1, c.feature.outEdge2);
        }
    }
    return count;
}

} // namespace tarn
