// The released list's cost per container while 1,000 to 100,000 released containers are alive. The
// comparator is the same measurement with 1,000 alive: a flat cost gives ratios near 1.
#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using tarn::CAnyContainer;

namespace
{

struct Figures
{
    double median;
    double p95;
};

// Nanoseconds per container to make, copy, assign and destroy a batch of containers.
Figures Measure(size_t alive)
{
    std::vector<std::unique_ptr<CAnyContainer>> background;
    for (size_t i = 0; i < alive; ++i)
        background.push_back(std::make_unique<CAnyContainer>()); // empty and released
    const int batch = 1000;
    const int rounds = 101;
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r)
    {
        auto start = std::chrono::steady_clock::now();
        {
            std::vector<CAnyContainer> values;
            values.reserve(batch);
            for (int i = 0; i < batch; ++i)
            {
                CAnyContainer value(i);
                values.push_back(value);
                values.back() = CAnyContainer();
            }
        }
        auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::nano>(end - start).count() / batch);
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 95 / 100]};
}

} // namespace

int main()
{
    const Figures base = Measure(1000);
    std::printf("%-28s %12s %12s %8s\n", "released containers alive", "median ns", "p95 ns", "ratio");
    for (size_t alive : {1000u, 10000u, 100000u})
    {
        const Figures f = alive == 1000 ? base : Measure(alive);
        std::printf("%-28zu %12.1f %12.1f %8.2f\n", alive, f.median, f.p95, f.median / base.median);
    }
    std::printf("comparator: the same with 1000 alive (median %.1f ns, p95 %.1f ns)\n", base.median,
                base.p95);
    return 0;
}
