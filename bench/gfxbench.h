// Helpers of the graphics benchmarks: the figures of two series measured in one run, printed as median,
// 95th percentile and the ratio of the medians.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tarn
{
namespace bench
{

inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * (v.size() - 1))];
}

// "name  <engine> median .. p95 .. | <comparator> median .. p95 .. | ratio .." in microseconds.
inline void PrintComparison(const char* name, const char* engineName, const std::vector<double>& engine,
                            const char* comparatorName, const std::vector<double>& comparator)
{
    double e = Percentile(engine, 0.5), c = Percentile(comparator, 0.5);
    std::printf("%-26s %s median %8.3f us  p95 %8.3f us | %s median %8.3f us  p95 %8.3f us | ratio %.2f\n",
                name, engineName, e, Percentile(engine, 0.95), comparatorName, c,
                Percentile(comparator, 0.95), e / c);
}

} // namespace bench
} // namespace tarn
