/*
 * Packs contacts into batches of up to four lanes and solves them on a compact copy of the body
 * velocities. Load prepares the pairs, finds slots by hashing body pointers and has Place choose a
 * batch for each row; Solve then runs the batches in order, and Store hands the results back.
 * Between Load and Store the batches hold the accumulated impulses and the slots the current
 * velocities, with joint bodies synchronised around every iteration. Rows point into the pairs, so
 * the pairs must outlive that stretch. Lanes has an SSE2 form and a plain array form with the same
 * operators.
 */
#include "tarn/physics/contactsolver.h"

#include "tarn/physics/ibodylistener.h"
#include "tarn/physics/joint.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarn
{

void ReportImpulse(CollisionPair& pair, const CVector2& P)
{
    if (pair.impulseReported)
        return;
    // Set before the callbacks, so a nested report for the same pair returns at once.
    pair.impulseReported = true;
    // The squared length goes out: an impulse of (3, 4) is reported as 25, not 5.
    const float strength = P.LengthSquared();
    Body* a = pair.body1;
    Body* b = pair.body2;
    if (a->listener && a->listener->WantsCollisionEvents())
        a->listener->OnImpulse(strength, b);
    if (b->listener && b->listener->WantsCollisionEvents())
        b->listener->OnImpulse(strength, a);
}

namespace
{

// Rows within this many batches of the newest may still be joined: the batches follow the set's order
// closely, which keeps the slots they touch in cache.
const int kWindow = 128;

#ifdef __SSE2__
// Four floats, one per lane, with the operations of the contact step; each is the lane-wise IEEE
// single-precision operation of its float form.
struct Lanes
{
    Lanes() : v(_mm_setzero_ps()) {}
    Lanes(float f) : v(_mm_set1_ps(f)) {}
    explicit Lanes(__m128 m) : v(m) {}
    float& operator[](int k) { return lane[k]; }
    float operator[](int k) const { return lane[k]; }
    // The SSE2 load and store need 16-byte alignment, which Slot and the buffers in SolveBatch
    // declare.
    static Lanes Load(const float* p) { return Lanes(_mm_load_ps(p)); }
    void Store(float* p) const { _mm_store_ps(p, v); }
    Lanes& operator-=(Lanes o)
    {
        v = _mm_sub_ps(v, o.v);
        return *this;
    }
    Lanes& operator+=(Lanes o)
    {
        v = _mm_add_ps(v, o.v);
        return *this;
    }
    union
    {
        __m128 v;
        float lane[4];
    };
};
inline Lanes operator+(Lanes a, Lanes b)
{
    return Lanes(_mm_add_ps(a.v, b.v));
}
inline Lanes operator-(Lanes a, Lanes b)
{
    return Lanes(_mm_sub_ps(a.v, b.v));
}
inline Lanes operator*(Lanes a, Lanes b)
{
    return Lanes(_mm_mul_ps(a.v, b.v));
}
inline Lanes operator-(Lanes a)
{
    // Flipping the sign bit turns 0 into -0, as the float minus does; subtracting from zero would
    // give +0 and break the bit-for-bit match.
    return Lanes(_mm_xor_ps(a.v, _mm_set1_ps(-0.0f)));
}
// Max(a, b) is a < b ? b : a; maxps(x, y) is x > y ? x : y.
inline Lanes Max(Lanes a, Lanes b)
{
    // The operands are swapped because maxps returns its second one on a tie or a NaN, and the
    // scalar form returns a there.
    return Lanes(_mm_max_ps(b.v, a.v));
}
// Min(a, b) is a < b ? a : b; minps(x, y) is x < y ? x : y.
inline Lanes Min(Lanes a, Lanes b)
{
    return Lanes(_mm_min_ps(a.v, b.v));
}
#else
struct Lanes
{
    Lanes() : v{0.0f, 0.0f, 0.0f, 0.0f} {}
    Lanes(float f) : v{f, f, f, f} {}
    float& operator[](int k) { return v[k]; }
    float operator[](int k) const { return v[k]; }
    static Lanes Load(const float* p)
    {
        Lanes l;
        std::memcpy(l.v, p, sizeof l.v);
        return l;
    }
    void Store(float* p) const { std::memcpy(p, v, sizeof v); }
    // Builds the result in a fresh value from f(0) to f(3), so the operators may read their own
    // operands while it fills.
    template <class F> static Lanes Map(F f)
    {
        Lanes l;
        for (int k = 0; k < 4; ++k)
            l.v[k] = f(k);
        return l;
    }
    Lanes& operator-=(Lanes o)
    {
        return *this = Map([&](int k) { return v[k] - o.v[k]; });
    }
    Lanes& operator+=(Lanes o)
    {
        return *this = Map([&](int k) { return v[k] + o.v[k]; });
    }
    float v[4];
};
inline Lanes operator+(Lanes a, Lanes b)
{
    return Lanes::Map([&](int k) { return a.v[k] + b.v[k]; });
}
inline Lanes operator-(Lanes a, Lanes b)
{
    return Lanes::Map([&](int k) { return a.v[k] - b.v[k]; });
}
inline Lanes operator*(Lanes a, Lanes b)
{
    return Lanes::Map([&](int k) { return a.v[k] * b.v[k]; });
}
inline Lanes operator-(Lanes a)
{
    return Lanes::Map([&](int k) { return -a.v[k]; });
}
inline Lanes Max(Lanes a, Lanes b)
{
    // The qualification matters: a plain Max would find this Lanes overload first, convert the
    // floats to Lanes and call itself again.
    return Lanes::Map([&](int k) { return tarn::Max(a.v[k], b.v[k]); });
}
inline Lanes Min(Lanes a, Lanes b)
{
    return Lanes::Map([&](int k) { return tarn::Min(a.v[k], b.v[k]); });
}
#endif

// Four slot halves (four floats each) as four lanes of their four fields, and back.
inline void Gather(const float* h0, const float* h1, const float* h2, const float* h3, Lanes out[4])
{
#ifdef __SSE2__
    __m128 r0 = _mm_load_ps(h0), r1 = _mm_load_ps(h1), r2 = _mm_load_ps(h2), r3 = _mm_load_ps(h3);
    // Rows become columns: h0 enters as (vx, vy, w, m) of lane 0's body, and r0 leaves as the vx
    // of all four bodies.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    out[0].v = r0;
    out[1].v = r1;
    out[2].v = r2;
    out[3].v = r3;
#else
    const float* h[4] = {h0, h1, h2, h3};
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 4; ++k)
            out[f].v[k] = h[k][f];
#endif
}

// Transposing again undoes Gather. When lanes share a slot the last store wins, which is harmless
// only while the copies are equal, as they are for frozen bodies and the spare.
inline void Scatter(const Lanes in[4], float* h0, float* h1, float* h2, float* h3)
{
#ifdef __SSE2__
    __m128 r0 = in[0].v, r1 = in[1].v, r2 = in[2].v, r3 = in[3].v;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_store_ps(h0, r0);
    _mm_store_ps(h1, r1);
    _mm_store_ps(h2, r2);
    _mm_store_ps(h3, r3);
#else
    float* h[4] = {h0, h1, h2, h3};
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 4; ++k)
            h[k][f] = in[f].v[k];
#endif
}

// A body whose velocities no row can change: no inverse mass or inertia, and velocities that stay
// what they are when a zero-weighted impulse is added (finite, and no -0, which + 0 turns into 0).
bool Frozen(const Body* b)
{
    // Either inverse alone lets an impulse change the body, so both must be zero.
    if (b->invMass != 0.0f || b->invInertia != 0.0f)
        return false;
    const float values[6] = {b->velocity.x,     b->velocity.y,     b->angularVelocity,
                             b->biasVelocity.x, b->biasVelocity.y, b->biasAngularVelocity};
    for (float f : values)
        if (!std::isfinite(f) || (f == 0.0f && std::signbit(f)))
            return false;
    return true;
}

size_t Hash(const Body* body, size_t mask)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(body);
    // The product is shifted before it is masked, which brings its well-mixed higher bits down
    // into the index. The mask works only for a power-of-two table size.
    return static_cast<size_t>((p >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

} // namespace

// Unused lanes use the spare slot and solve nothing.
struct ContactSolver::Batch
{
    ContactRow<Lanes> c;
    int a[4], b[4]; // slots
    int row[4];     // rows, -1 for an unused lane
    // Rows are filled from lane 0 up. A same-body batch holds one row but says 4, so that Place
    // sees it as full.
    int lanes;
    bool sameBody; // one row whose two bodies are one
};

// Defined here, like the destructor, because the vector of batches needs the complete Batch type.
ContactSolver::ContactSolver() {}

ContactSolver::~ContactSolver() {}

// Probes linearly from the hash until it meets the body or an empty key, where it adds the body.
// Load keeps the table at most half full, so an empty key exists and the loop ends.
int ContactSolver::SlotOf(Body* body)
{
    const size_t mask = myKeys.size() - 1;
    for (size_t h = Hash(body, mask);; h = (h + 1) & mask)
    {
        if (myKeys[h] == body)
            return myValues[h];
        if (myKeys[h])
            continue;
        const int slot = static_cast<int>(mySlotBodies.size());
        myKeys[h] = body;
        myValues[h] = slot;
        mySlotBodies.push_back(body);
        // Judged once, at the body's first appearance; Place, Pull and Push rely on this answer
        // for the whole step.
        myMoving.push_back(!Frozen(body));
        // With -1 as the latest batch, a new body asks for batch 0 or later.
        myLastBatch.push_back(-1);
        return slot;
    }
}

// Puts a row into the first open batch behind those of its moving bodies. If a was last used in
// batch 2 and b in batch 5, the search starts at 6. Frozen bodies set no limit, so one motionless
// body can appear in many lanes of a batch.
void ContactSolver::Place(const Row& row, int a, int b, const ContactPoint& c, float friction)
{
    // The earliest batch after every batch of its moving bodies, no earlier than the window.
    int earliest = myFront;
    if (myMoving[a])
        earliest = Max(earliest, myLastBatch[a] + 1);
    if (myMoving[b])
        earliest = Max(earliest, myLastBatch[b] + 1);
    const int count = static_cast<int>(myBatches.size());
    int chosen = earliest;
    // Both sides of such a row update one slot, so it gets a batch of its own.
    if (a == b)
        chosen = count;
    else
        while (chosen < count && myBatches[chosen].lanes == 4)
            ++chosen;
    // The search start never exceeds count, so reaching count means that no open batch had a free
    // lane.
    if (chosen == count)
    {
        // The lanes start at zero, so an unused one has no mass, friction or impulse and yields no
        // push.
        Batch fresh;
        fresh.lanes = 0;
        // During Load this is index 0, which is also the first body's slot. Unused lanes are
        // therefore recognised by row -1 and not by their slot.
        const int spare = static_cast<int>(mySlots.size()) - 1;
        for (int k = 0; k < 4; ++k)
        {
            fresh.a[k] = spare;
            fresh.b[k] = spare;
            fresh.row[k] = -1;
        }
        fresh.sameBody = a == b;
        myBatches.push_back(fresh);
        // Bounds the search above: with 200 batches, rows may join only batches 72 to 199.
        myFront = Max(myFront, static_cast<int>(myBatches.size()) - kWindow);
    }
    Batch& batch = myBatches[chosen];
    const int k = batch.lanes;
    batch.lanes = a == b ? 4 : k + 1;
    batch.a[k] = a;
    batch.b[k] = b;
    // The index the row gets from the push_back below. Rows stay in set order whichever batch they
    // land in, and the impulse reports depend on that.
    batch.row[k] = static_cast<int>(myRows.size());
    batch.c.rax[k] = row.rA.x;
    batch.c.ray[k] = row.rA.y;
    batch.c.rbx[k] = row.rB.x;
    batch.c.rby[k] = row.rB.y;
    batch.c.nx[k] = c.normal.x;
    batch.c.ny[k] = c.normal.y;
    batch.c.normalMass[k] = c.normalMass;
    batch.c.tangentMass[k] = c.tangentMass;
    batch.c.bias[k] = c.bias;
    batch.c.friction[k] = friction;
    batch.c.normalImpulse[k] = c.normalImpulse;
    batch.c.tangentImpulse[k] = c.tangentImpulse;
    batch.c.biasImpulse[k] = c.biasImpulse;
    myLastBatch[a] = chosen;
    myLastBatch[b] = chosen;
    myRows.push_back(row);
}

void ContactSolver::Load(const std::set<CollisionPair>& pairs, const std::vector<Joint*>& joints,
                         float inv_dt)
{
    myRows.clear();
    myBatches.clear();
    mySlotBodies.clear();
    myMoving.clear();
    myLastBatch.clear();
    myFront = 0;
    myPass = 0;
    size_t capacity = 64;
    // A pair brings at most two bodies, so four keys per pair leave half the table empty; joint
    // bodies are only looked up. For example, 20 pairs and 3 joints ask for 92 and get 128.
    while (capacity < 4 * pairs.size() + 4 * joints.size())
        capacity *= 2;
    myKeys.assign(capacity, nullptr);
    myValues.resize(capacity);
    // The spare slot is the last one; it is counted in before the rows' slots are known.
    mySlots.resize(1);

    for (const CollisionPair& constPair : pairs)
    {
        // The set's order depends only on the bodies, which the solver leaves alone.
        CollisionPair& pair = const_cast<CollisionPair&>(constPair);
        // Must come before the contacts are copied below, since Place takes over the masses, bias
        // and impulses that it leaves.
        pair.Prepare(inv_dt);
        const int a = SlotOf(pair.body1);
        const int b = SlotOf(pair.body2);
        for (int i = 0; i < pair.count; ++i)
        {
            ContactPoint& c = pair.contacts[i];
            Row row;
            // Only the first contact carries the pair, so a pair reports once and one without
            // contacts not at all.
            row.pair = i == 0 ? &pair : nullptr;
            // Set elements do not move, so this pointer holds until Store as long as the pair is
            // not erased.
            row.target = &c;
            // Positions do not change during the iterations: the arms are those every Solve computes.
            row.rA = c.position - pair.body1->position;
            row.rB = c.position - pair.body2->position;
            row.px = row.py = 0.0f;
            Place(row, a, b, c, pair.friction);
        }
    }

    // Unused lanes pointed at the spare slot as it stood (index 0); it goes after the bodies' slots.
    const int bodySlots = static_cast<int>(mySlotBodies.size());
    mySlots.assign(bodySlots + 1, Slot());
    // Velocities arrive with the first Pull. The spare slot is in no list, so it keeps zero mass
    // and inertia.
    std::memset(mySlots.data(), 0, mySlots.size() * sizeof(Slot));
    for (Batch& batch : myBatches)
        for (int k = 0; k < 4; ++k)
            if (batch.row[k] < 0)
                batch.a[k] = batch.b[k] = bodySlots;

    myAllSlots.resize(bodySlots);
    for (int s = 0; s < bodySlots; ++s)
        myAllSlots[s] = s;
    std::vector<char>& jointSlot = myJointSlot;
    jointSlot.assign(bodySlots, 0);
    myJointSlots.clear();
    const size_t mask = myKeys.size() - 1;
    for (Joint* joint : joints)
    {
        for (Body* body : {joint->body1, joint->body2})
        {
            if (!body)
                continue;
            // Unlike SlotOf, this lookup adds nothing: the slots are already laid out, and a joint
            // body without a stored pair needs none.
            for (size_t h = Hash(body, mask); myKeys[h]; h = (h + 1) & mask)
                if (myKeys[h] == body)
                {
                    const int slot = myValues[h];
                    // The flag keeps a body shared by several joints from being listed twice.
                    if (myMoving[slot] && !jointSlot[slot])
                    {
                        jointSlot[slot] = 1;
                        myJointSlots.push_back(slot);
                    }
                    break;
                }
        }
    }
    // Every moving slot is now in exactly one of the two lists; frozen ones are in neither and are
    // never written back.
    myOtherSlots.clear();
    for (int s = 0; s < bodySlots; ++s)
        if (myMoving[s] && !jointSlot[s])
            myOtherSlots.push_back(s);
}

void ContactSolver::Pull(const std::vector<int>& slots)
{
    for (int s : slots)
    {
        const Body* b = mySlotBodies[s];
        Slot& slot = mySlots[s];
        slot.vx = b->velocity.x;
        slot.vy = b->velocity.y;
        slot.w = b->angularVelocity;
        slot.m = b->invMass;
        slot.bx = b->biasVelocity.x;
        slot.by = b->biasVelocity.y;
        slot.bw = b->biasAngularVelocity;
        slot.i = b->invInertia;
    }
}

void ContactSolver::Push(const std::vector<int>& slots)
{
    // The inverse masses are not written back, since the solver only reads them.
    for (int s : slots)
    {
        Body* b = mySlotBodies[s];
        const Slot& slot = mySlots[s];
        b->velocity.Set(slot.vx, slot.vy);
        b->angularVelocity = slot.w;
        b->biasVelocity.Set(slot.bx, slot.by);
        b->biasAngularVelocity = slot.bw;
    }
}

// Works on copies: gathers both bodies of each lane, solves, then scatters. No moving slot may
// occur twice in the batch, or one copy would overwrite the other's result; Place guarantees this.
void ContactSolver::SolveBatch(Batch& batch)
{
    Slot* s = mySlots.data();
    Lanes va[4], ba[4], vb[4], bb[4];
    Gather(&s[batch.a[0]].vx, &s[batch.a[1]].vx, &s[batch.a[2]].vx, &s[batch.a[3]].vx, va);
    Gather(&s[batch.a[0]].bx, &s[batch.a[1]].bx, &s[batch.a[2]].bx, &s[batch.a[3]].bx, ba);
    Gather(&s[batch.b[0]].vx, &s[batch.b[1]].vx, &s[batch.b[2]].vx, &s[batch.b[3]].vx, vb);
    Gather(&s[batch.b[0]].bx, &s[batch.b[1]].bx, &s[batch.b[2]].bx, &s[batch.b[3]].bx, bb);
    ContactRow<Lanes>& c = batch.c;
    const bool report = myPass == 1;
    Row* rows = myRows.data();
    // The velocity members are references into va, ba, vb and bb, so the step updates those arrays
    // in place. Element 3 of each is the inverse mass or inertia and goes back unchanged.
    SolveContact(c, ContactBody<Lanes>{va[0], va[1], va[2], ba[0], ba[1], ba[2], va[3], ba[3]},
                 ContactBody<Lanes>{vb[0], vb[1], vb[2], bb[0], bb[1], bb[2], vb[3], bb[3]},
                 [&](Lanes px, Lanes py)
                 {
                     if (!report)
                         return;
                     alignas(16) float x[4], y[4];
                     px.Store(x);
                     py.Store(y);
                     // Stops at the used lanes, because the others have row -1 and would index
                     // outside the array.
                     for (int k = 0; k < batch.lanes; ++k)
                     {
                         rows[batch.row[k]].px = x[k];
                         rows[batch.row[k]].py = y[k];
                     }
                 });
    Scatter(va, &s[batch.a[0]].vx, &s[batch.a[1]].vx, &s[batch.a[2]].vx, &s[batch.a[3]].vx);
    Scatter(ba, &s[batch.a[0]].bx, &s[batch.a[1]].bx, &s[batch.a[2]].bx, &s[batch.a[3]].bx);
    Scatter(vb, &s[batch.b[0]].vx, &s[batch.b[1]].vx, &s[batch.b[2]].vx, &s[batch.b[3]].vx);
    Scatter(bb, &s[batch.b[0]].bx, &s[batch.b[1]].bx, &s[batch.b[2]].bx, &s[batch.b[3]].bx);
}

// The row of a pair whose bodies are one: the step on the slot itself, each update in turn.
void ContactSolver::SolveSameBody(Batch& batch)
{
    // SolveBatch would gather this slot twice and lose one side's changes in the scatter. Here
    // both bodies refer to the slot directly.
    Slot& s = mySlots[batch.a[0]];
    ContactRow<float> c{
        batch.c.rax[0],        batch.c.ray[0],      batch.c.rbx[0],           batch.c.rby[0],
        batch.c.nx[0],         batch.c.ny[0],       batch.c.normalMass[0],    batch.c.tangentMass[0],
        batch.c.bias[0],       batch.c.friction[0], batch.c.normalImpulse[0], batch.c.tangentImpulse[0],
        batch.c.biasImpulse[0]};
    Row& row = myRows[batch.row[0]];
    const bool report = myPass == 1;
    SolveContact(c, ContactBody<float>{s.vx, s.vy, s.w, s.bx, s.by, s.bw, s.m, s.i},
                 ContactBody<float>{s.vx, s.vy, s.w, s.bx, s.by, s.bw, s.m, s.i},
                 [&](float px, float py)
                 {
                     if (report)
                     {
                         row.px = px;
                         row.py = py;
                     }
                 });
    // The step ran on a local copy, so the accumulated impulses must return to the batch for the
    // next iteration and for Store.
    batch.c.normalImpulse[0] = c.normalImpulse;
    batch.c.tangentImpulse[0] = c.tangentImpulse;
    batch.c.biasImpulse[0] = c.biasImpulse;
}

void ContactSolver::Solve()
{
    ++myPass;
    // Joints have moved their bodies since the last iteration (before the first, so has everything).
    Pull(myPass == 1 ? myAllSlots : myJointSlots);
    // Batch order is binding: a later batch may hold a row that needs the velocities left by an
    // earlier one.
    for (Batch& batch : myBatches)
    {
        if (batch.sameBody)
            SolveSameBody(batch);
        else
            SolveBatch(batch);
    }
    // Waits for all batches, as they may solve rows out of set order. The new velocities are still
    // only in the slots, so a listener that reads a moving body sees those from before this
    // iteration.
    if (myPass == 1)
    {
        for (const Row& row : myRows)
            if (row.pair)
                ReportImpulse(*row.pair, CVector2(row.px, row.py));
    }
    // Lets the joints, which the caller runs between iterations, work on the velocities just
    // solved.
    Push(myJointSlots);
}

void ContactSolver::Store()
{
    // The joints' slots went back after the last iteration, before the joints' own step.
    if (myPass > 0)
        Push(myOtherSlots);
    for (const Batch& batch : myBatches)
    {
        for (int k = 0; k < 4; ++k)
        {
            if (batch.row[k] < 0)
                continue;
            const Row& row = myRows[batch.row[k]];
            ContactPoint& c = *row.target;
            c.normalImpulse = batch.c.normalImpulse[k];
            c.tangentImpulse = batch.c.tangentImpulse[k];
            c.biasImpulse = batch.c.biasImpulse[k];
            // The arms belong to the last Solve, so with none run the contact keeps its old ones.
            if (myPass > 0)
            {
                c.offset1 = row.rA;
                c.offset2 = row.rB;
            }
        }
    }
    // Drops the pointers into the pairs, which may be erased from here on.
    myRows.clear();
    myBatches.clear();
}

} // namespace tarn
