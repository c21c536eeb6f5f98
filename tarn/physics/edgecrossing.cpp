#include "tarn/physics/edgecrossing.h"

#include "tarn/physics/collisionpair.h"

#include <algorithm>
#include <utility>

namespace tarn
{

namespace
{

// The non-negative remainder: an index i steps round an outline of n points.
int Wrap(int i, int n)
{
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// A stable insertion sort that stays in range even when before() orders nothing (NaN keys).
template <class T, class Before> void InsertionSort(T* items, int count, Before before)
{
    for (int i = 1; i < count; ++i)
    {
        const T item = items[i];
        int j = i;
        for (; j > 0 && before(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

// Along the first outline backwards: edge, distance along it, leaving before entering.
bool BeforeAlongFirst(const EdgeCrossing& a, const EdgeCrossing& b)
{
    if (a.edge1 != b.edge1)
        return a.edge1 > b.edge1;
    if (a.distance1 != b.distance1)
        return a.distance1 > b.distance1;
    return !a.entering && b.entering;
}

// Along the second outline backwards: edge, distance along it, entering before leaving.
bool BeforeAlongSecond(const EdgeCrossing& a, const EdgeCrossing& b)
{
    if (a.edge2 != b.edge2)
        return a.edge2 > b.edge2;
    if (a.distance2 != b.distance2)
        return a.distance2 > b.distance2;
    return a.entering && !b.entering;
}

// One end of an edge, met by the sweep at x.
struct SweepEvent
{
    float x;
    int outline;
    int edge;
};

void AddSweepEvents(std::vector<SweepEvent>& events, const std::vector<CVector2>& v, int outline,
                    const CVector2& dir)
{
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i)
    {
        const float x = Dot(dir, v[i]);
        events.push_back({x, outline, i});
        events.push_back({x, outline, Wrap(i - 1, n)});
    }
}

// An edge list whose front is its back, so that putting an edge in front is cheap.
typedef std::vector<int> EdgeList;

bool Take(EdgeList& list, int edge)
{
    const EdgeList::iterator found = std::find(list.begin(), list.end(), edge);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// The pairs (edge of v1, edge of v2) whose extents along dir overlap, in the order of recording.
std::vector<std::pair<int, int>> SweepCandidates(const std::vector<CVector2>& v1,
                                                 const std::vector<CVector2>& v2, const CVector2& dir)
{
    std::vector<SweepEvent> events;
    AddSweepEvents(events, v1, 0, dir);
    AddSweepEvents(events, v2, 1, dir);
    std::stable_sort(events.begin(), events.end(),
                     [](const SweepEvent& a, const SweepEvent& b) { return a.x < b.x; });

    // Edges ended at the current x stay pairable with edges that start at the same x.
    EdgeList active[2], ended[2];
    float last = -10000.0f;
    std::vector<std::pair<int, int>> candidates;
    for (const SweepEvent& e : events)
    {
        if (e.x > last)
        {
            last = e.x;
            ended[0].clear();
            ended[1].clear();
        }
        const int o = e.outline;
        if (Take(active[o], e.edge))
        {
            ended[o].push_back(e.edge);
            continue;
        }
        if (std::find(ended[o].begin(), ended[o].end(), e.edge) != ended[o].end())
            continue;
        active[o].push_back(e.edge);
        for (const EdgeList* others : {&active[1 - o], &ended[1 - o]})
            for (EdgeList::const_reverse_iterator g = others->rbegin(); g != others->rend(); ++g)
                candidates.push_back(o == 0 ? std::make_pair(e.edge, *g) : std::make_pair(*g, e.edge));
    }
    return candidates;
}

// Outward for a counter-clockwise outline.
CVector2 EdgeNormal(const std::vector<CVector2>& v, int edge)
{
    const CVector2 t = v[Wrap(edge + 1, static_cast<int>(v.size()))] - v[edge];
    return CVector2(t.y, -t.x).GetNormalized();
}

// Marks the crossings (in the first order) that have no partner: walking the second outline
// backwards, each leaving crossing pairs with the entering one just before it along the first.
void DiscardUnmatched(EdgeCrossing* crossings, int count, int n2)
{
    int order[kMaxCrossings];
    for (int i = 0; i < count; ++i)
        order[i] = i;
    InsertionSort(order, count,
                  [crossings](int a, int b) { return BeforeAlongSecond(crossings[a], crossings[b]); });

    // Start the matching behind the widest stretch, counted in edges of the second outline.
    const int s0 = crossings[order[0]].entering ? 0 : 1;
    int best = 0;
    int start = s0 + 1;
    int open = -1;
    for (int k = s0; k < count + s0; ++k)
    {
        const EdgeCrossing& c = crossings[order[Wrap(k, count)]];
        if (c.entering)
            open = c.edge2;
        else if (open >= 0)
        {
            const int span = Wrap(c.edge2 - open + n2, n2);
            if (span > best)
            {
                best = span;
                start = Wrap(k, count);
            }
            open = -1;
        }
    }

    // A leaving crossing opens; the entering one just before it in the first order closes it.
    int opened = -1;
    for (int k = start; k < start + count; ++k)
    {
        const int j = order[Wrap(k, count)];
        if (!crossings[j].entering)
        {
            if (opened < 0)
                opened = j;
            else
                crossings[j].discarded = true;
        }
        else if (opened >= 0 && j == Wrap(opened - 1, count))
            opened = -1;
        else
            crossings[j].discarded = true;
    }
}

int BuildSpans(CrossingSpan* spans, const EdgeCrossing* crossings, int count)
{
    if (count == 0)
        return 0;
    int made = 0;
    const int s0 = crossings[0].entering ? 0 : 1;
    for (int k = s0; k < count + s0;)
    {
        const EdgeCrossing& c = crossings[Wrap(k, count)];
        const EdgeCrossing& d = crossings[Wrap(k + 1, count)];
        // Ends closer than 0.5 make two lone contacts rather than a span.
        if (c.entering && !d.entering && (c.point - d.point).LengthSquared() > 0.25f)
        {
            spans[made++] = {c, d, false};
            k += 2;
        }
        else
        {
            spans[made++] = {c, c, true};
            k += 1;
        }
    }
    return made;
}

void SetContact(ContactPoint& contact, const CVector2& position, const CVector2& normal, float separation,
                const ContactFeature& feature)
{
    contact.position = position;
    contact.normal = normal;
    contact.separation = separation;
    contact.feature = feature;
}

// Follows an outline from point first to point last (forward or backward), in the coordinate u along a
// span's chord and the height h along its normal, stopping at the chord's ends u0 and u1 on the way.
class OutlineWalker
{
public:
    OutlineWalker(const std::vector<CVector2>& v, int step, int first, int last, const CVector2& chord,
                  const CVector2& normal, float u0, float u1)
        : myPoints(v), myCount(static_cast<int>(v.size())), myStep(step), myFirst(first), myCurrent(first),
          myChord(chord), myNormal(normal), myU0(u0), myU1(u1)
    {
        myStepsToTake = step > 0 ? Wrap(last - first, myCount) : Wrap(first - last, myCount);
        myU = Dot(v[first], chord);
        myH = Dot(v[first], normal);
        LookUpNext();
    }

    bool HasMore() const
    {
        return (myU < myU0 && myU0 < myNextU) || (myU < myU1 && myU1 < myNextU) ||
               StepsTaken() < myStepsToTake;
    }

    float NextStop() const
    {
        if (myU < myU0)
            return Min(myNextU, myU0);
        if (myU < myU1)
            return Min(myNextU, myU1);
        return myNextU;
    }

    void Advance()
    {
        if (myU < myU0 && myU0 < myNextU)
            MoveTo(myU0);
        else if (myU < myU1 && myU1 < myNextU)
            MoveTo(myU1);
        else
        {
            myCurrent = Wrap(myCurrent + myStep, myCount);
            myU = myNextU;
            myH = myNextH;
            LookUpNext();
        }
    }

    float HeightAt(float u) const { return myH + (u - myU) * mySlope; }
    float U() const { return myU; }

private:
    int StepsTaken() const
    {
        return myStep > 0 ? Wrap(myCurrent - myFirst, myCount) : Wrap(myFirst - myCurrent, myCount);
    }

    void MoveTo(float u)
    {
        myH = HeightAt(u);
        myU = u;
    }

    void LookUpNext()
    {
        const CVector2& next = myPoints[Wrap(myCurrent + myStep, myCount)];
        myNextU = Dot(next, myChord);
        myNextH = Dot(next, myNormal);
        if (myNextU == myU)
        {
            // An edge across the chord: the height jumps to its far end.
            myH = myNextH;
            mySlope = 0.0f;
        }
        else
            mySlope = (myNextH - myH) / (myNextU - myU);
    }

    const std::vector<CVector2>& myPoints;
    int myCount;
    int myStep;
    int myFirst;
    int myCurrent;
    int myStepsToTake;
    CVector2 myChord;
    CVector2 myNormal;
    float myU0, myU1;
    float myU, myH;
    float myNextU, myNextH;
    float mySlope;
};

} // namespace

int FindEdgeCrossings(EdgeCrossing* crossings, const std::vector<CVector2>& v1,
                      const std::vector<CVector2>& v2, const CVector2& dir)
{
    const std::vector<std::pair<int, int>> candidates = SweepCandidates(v1, v2, dir);
    const int n1 = static_cast<int>(v1.size());
    const int n2 = static_cast<int>(v2.size());
    int count = 0;
    for (auto it = candidates.rbegin(); it != candidates.rend() && count < kMaxCrossings; ++it)
    {
        const int e1 = it->first;
        const int e2 = it->second;
        const CVector2& a0 = v1[e1];
        const CVector2& a1 = v1[Wrap(e1 + 1, n1)];
        const CVector2& b0 = v2[e2];
        const CVector2& b1 = v2[Wrap(e2 + 1, n2)];
        const float denom = (b1.y - b0.y) * (a1.x - a0.x) - (b1.x - b0.x) * (a1.y - a0.y);
        if (denom == 0.0f)
            continue;
        const float ua = ((b1.x - b0.x) * (a0.y - b0.y) - (b1.y - b0.y) * (a0.x - b0.x)) / denom;
        const float ub = ((a1.x - a0.x) * (a0.y - b0.y) - (a1.y - a0.y) * (a0.x - b0.x)) / denom;
        if (!(ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f))
            continue;
        EdgeCrossing& c = crossings[count++];
        c = EdgeCrossing();
        c.edge1 = e1;
        c.edge2 = e2;
        c.point = a0 + ua * (a1 - a0);
        c.distance1 = (c.point - a0).LengthSquared();
        c.distance2 = (c.point - b0).LengthSquared();
        c.entering = (a0.x - b0.x) * (b1.y - b0.y) - (b1.x - b0.x) * (a0.y - b0.y) > 0.0f;
    }
    return count;
}

int ContactsFromCrossings(ContactPoint* contacts, EdgeCrossing* crossings, int count,
                          const std::vector<CVector2>& v1, const std::vector<CVector2>& v2)
{
    if (count < 2)
        return 0;
    count = std::min(count, kMaxCrossings);
    InsertionSort(crossings, count, BeforeAlongFirst);
    DiscardUnmatched(crossings, count, static_cast<int>(v2.size()));
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!crossings[i].discarded)
            crossings[kept++] = crossings[i];

    CrossingSpan spans[kMaxCrossings];
    const int spanCount = BuildSpans(spans, crossings, kept);
    int written = 0;
    for (int i = 0; i < spanCount && written < CollisionPair::kMaxContacts; ++i)
    {
        const CrossingSpan& span = spans[i];
        const EdgeCrossing& c = span.first;
        if (span.single)
        {
            const CVector2 normal = (EdgeNormal(v1, c.edge1) - EdgeNormal(v2, c.edge2)).GetNormalized();
            SetContact(contacts[written++], c.point, normal, 0.0f, ContactFeature());
            continue;
        }
        if (written > CollisionPair::kMaxContacts - 2)
            continue;
        const EdgeCrossing& d = span.last;
        const CVector2 t = d.point - c.point;
        const CVector2 normal = CVector2(t.y, -t.x).GetNormalized();
        const float separation = -0.25f * MeasureSpanDepth(span, normal, v1, v2);
        ContactFeature feature;
        feature.inEdge1 = c.edge1;
        feature.outEdge1 = d.edge1;
        feature.inEdge2 = c.edge2;
        feature.outEdge2 = d.edge2;
        SetContact(contacts[written++], c.point, normal, separation, feature);
        SetContact(contacts[written++], d.point, normal, separation, feature);
    }
    return written;
}

float MeasureSpanDepth(const CrossingSpan& span, const CVector2& normal, const std::vector<CVector2>& v1,
                       const std::vector<CVector2>& v2)
{
    const EdgeCrossing& c = span.first;
    const EdgeCrossing& d = span.last;
    const CVector2 t = d.point - c.point;
    const float u0 = Dot(c.point, t);
    const float u1 = Dot(d.point, t);
    const int n2 = static_cast<int>(v2.size());
    // The first outline forward from the entering edge, the second backward to the leaving edge.
    OutlineWalker w1(v1, 1, c.edge1, d.edge1, t, normal, u0, u1);
    OutlineWalker w2(v2, -1, Wrap(c.edge2 + 1, n2), Wrap(d.edge2 + 1, n2), t, normal, u0, u1);
    float depth = 0.0f;
    while (w1.HasMore() || w2.HasMore())
    {
        OutlineWalker& w = w1.HasMore() && (!w2.HasMore() || w2.NextStop() > w1.NextStop()) ? w1 : w2;
        w.Advance();
        const float u = w.U();
        if (u >= u0 && u <= u1)
            depth = Max(depth, w1.HeightAt(u) - w2.HeightAt(u));
    }
    return depth;
}

} // namespace tarn
