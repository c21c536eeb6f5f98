// Random numbers from two sources.
//   The engine's own Park-Miller minimal standard generator: one process-wide state that SetRandomSeed
//   sets, so a run (a recorded mouse session) can be replayed with the same sequence. CRandom::Next steps
//   it; RandomInt, RandomFloat and RandomWeighted draw from it. The state is 0 until seeded, and 0 steps
//   to the fixed point 2147483647 (every draw then the same value just below 1).
//   Random: the C library's rand, seeded from the clock on its first call, for choices that need not
//   be reproducible.
// One thread; nothing is locked. Nothing logs or fails.
#pragma once

#include <vector>

namespace tarn
{

// Restarts the Park-Miller generator from seed. Seeds in the 32-bit range are kept as given (a
// fraction is dropped at the first step). A finite seed outside it is reduced modulo 2147483647 into
// 0..2147483646, which leaves the sequence it stands for unchanged; NaN and infinities give 0, the
// unseeded state.
void SetRandomSeed(double seed);

// A handle on the shared Park-Miller state; it holds nothing itself.
class CRandom
{
public:
    // One step of the generator: a value in the open interval (0, 1).
    double Next();
};

// min + trunc(Next() * (max - min) + 0.5): the end values are half as likely as each inner value.
int RandomInt(int min, int max);

// Next() * (max - min) + min.
float RandomFloat(float min, float max);

// A value in [min, max], each weighing the same except the favoured ones, whose weight is multiplied by
// factor once per listing. Gives 0 when float rounding lets the walk over the weights run out, and when
// max < min.
int RandomWeighted(int min, int max, const std::vector<int>& favoured, float factor);

// min + rand() % (max - min + 1); the first call ever seeds rand with the current time. Gives min when
// max < min.
int Random(int min, int max);

} // namespace tarn
