// Physics benchmark: the same scenes in this engine and in Chipmunk, stepped at matched settings, with
// the median and 95th percentile microseconds per step, their ratio, the share of this engine's step
// spent in the pair search, and a sanity line per scene.
#include "engines.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

using namespace bench;

const int kWarmUp = 60;
const int kTimed = 600;

double Microseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    const size_t i = std::min(samples.size() - 1, static_cast<size_t>(p * (samples.size() - 1) + 0.5));
    return samples[i];
}

struct Run
{
    double median = 0, p95 = 0;
    std::string sanity;
    float largestGap = 0; // over every joint and timed step
    float gapAt10s = 0;   // largest over the joints after 600 steps
};

std::string CheckSanity(const Scene& scene, const Engine& engine, const std::vector<float>& start)
{
    char line[160];
    if (scene.sanity == Sanity::kTopBoxStill)
    {
        const int top = static_cast<int>(scene.bodies.size()) - 1;
        float x, y;
        engine.Position(top, x, y);
        const float moved = std::hypot(x - start[2 * top], y - start[2 * top + 1]);
        std::snprintf(line, sizeof line, "top box moved %.4f in %.0f s (%s)", moved,
                      (kWarmUp + kTimed) * Settings::kDt, moved < 0.1f ? "ok" : "FAILED");
        return line;
    }
    if (scene.sanity == Sanity::kInTheBin)
    {
        int outside = 0, circles = 0;
        for (size_t i = 0; i < scene.bodies.size(); ++i)
        {
            if (!scene.bodies[i].circle)
                continue;
            ++circles;
            float x, y;
            engine.Position(static_cast<int>(i), x, y);
            if (!(std::fabs(x) <= 10.0f && y <= 0.0f && y > -40.0f))
                ++outside;
        }
        std::snprintf(line, sizeof line, "%d of %d circles in the bin (%s)", circles - outside, circles,
                      outside == 0 ? "ok" : "FAILED");
        return line;
    }
    return "";
}

Run Measure(const Scene& scene, std::unique_ptr<Engine> (*make)(const Scene&))
{
    std::unique_ptr<Engine> engine = make(scene);
    std::vector<float> start(2 * scene.bodies.size());
    for (size_t i = 0; i < scene.bodies.size(); ++i)
        engine->Position(static_cast<int>(i), start[2 * i], start[2 * i + 1]);
    for (int i = 0; i < kWarmUp; ++i)
        engine->Step();
    std::vector<double> samples;
    samples.reserve(kTimed);
    Run run;
    for (int i = 0; i < kTimed; ++i)
    {
        samples.push_back(Microseconds([&] { engine->Step(); }));
        for (size_t j = 0; j < scene.joints.size(); ++j)
        {
            const float gap = engine->JointGap(static_cast<int>(j));
            run.largestGap = std::max(run.largestGap, gap);
            if (kWarmUp + i + 1 == 600)
                run.gapAt10s = std::max(run.gapAt10s, gap);
        }
    }
    run.median = Percentile(samples, 0.5);
    run.p95 = Percentile(samples, 0.95);
    run.sanity = CheckSanity(scene, *engine, start);
    return run;
}

// The pair search's share of this engine's step, from a run of its own that also times the search.
double PairSearchShare(const Scene& scene)
{
    std::unique_ptr<Engine> engine = MakeTarn(scene);
    for (int i = 0; i < kWarmUp; ++i)
        engine->Step();
    double search = 0, step = 0;
    for (int i = 0; i < kTimed; ++i)
    {
        search += Microseconds([&] { engine->SearchPairs(); });
        step += Microseconds([&] { engine->Step(); });
    }
    return search / step;
}

} // namespace

// An argument keeps only the scenes whose name contains it ("bin", "rag-doll").
int main(int argc, char** argv)
{
    std::printf(
        "physics: %d warm-up and %d timed steps of 1/60 s, %d iterations, gravity (0, 10), slop 0.01\n",
        kWarmUp, kTimed, Settings::kIterations);
    std::printf("chipmunk %s: computes in double (cpFloat is %d bytes); its Debian build keeps its debug "
                "checks on\n",
                ChipmunkVersion(), ChipmunkFloatBytes());
    std::printf("%-16s %6s | %10s %10s | %10s %10s | %6s %6s | %s\n", "scene", "bodies", "tarn med", "p95",
                "chipm med", "p95", "ratio", "p95 r", "pair search");

    const std::vector<Scene> scenes = {Pyramid(10), Pyramid(20),       Bin(8),           Bin(25), Chain(40),
                                       Chain(100),  RagdollRain(5, 5), RagdollRain(1, 1)};
    std::vector<std::string> sanity;
    for (const Scene& scene : scenes)
    {
        if (argc > 1 && scene.name.find(argv[1]) == std::string::npos)
            continue;
        const Run tarn = Measure(scene, MakeTarn);
        const Run chipmunk = Measure(scene, MakeChipmunk);
        const double share = PairSearchShare(scene);
        std::printf("%-16s %6zu | %10.1f %10.1f | %10.1f %10.1f | %6.2f %6.2f | %.0f%%\n", scene.name.c_str(),
                    scene.bodies.size(), tarn.median, tarn.p95, chipmunk.median, chipmunk.p95,
                    tarn.median / chipmunk.median, tarn.p95 / chipmunk.p95, 100 * share);
        if (scene.sanity != Sanity::kNone)
            sanity.push_back(scene.name + ": tarn " + tarn.sanity + "; chipmunk " + chipmunk.sanity);
        if (!scene.joints.empty())
        {
            char line[200];
            std::snprintf(
                line, sizeof line,
                "%s: largest joint gap after 10 s: tarn %.4f, chipmunk %.4f (over the run: %.4f, %.4f)",
                scene.name.c_str(), tarn.gapAt10s, chipmunk.gapAt10s, tarn.largestGap, chipmunk.largestGap);
            sanity.push_back(line);
        }
    }
    std::printf("(times in microseconds per step; ratio = tarn / chipmunk)\n");
    for (const std::string& line : sanity)
        std::printf("sanity: %s\n", line.c_str());
    return 0;
}
