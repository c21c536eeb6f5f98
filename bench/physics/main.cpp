// Physics benchmark: the same scenes in this engine and in Chipmunk, stepped at matched settings.
//
// Each scene runs in rounds that alternate between the engines in this one process (tarn, chipmunk,
// chipmunk, tarn, ...), each round a fresh world stepped from the start, so that a busy machine slows
// both alike. A line gives the median over the rounds of each round's median microseconds per step, the
// 95th percentile over every timed step, their ratios, the share of this engine's step spent in the pair
// search, and the hash of this engine's state at the end of a run. A scene with a base scene (the bin
// that it adds a far body to, or the bin as large as the tiles) is also timed against that one in this
// engine, in the same rounds (the "base" ratio). A scene with churn removes bodies and adds them back
// before every step in both engines (Chipmunk: cpSpaceRemoveShape and cpSpaceRemoveBody, then
// cpSpaceAddBody and cpSpaceAddShape), inside the step's time. The hash comes from a fresh process per scene
// (`bench_physics --hash NAME`), where the bodies lie in the order they were made, which the pair order
// follows.
#include "engines.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace
{

using namespace bench;

const int kWarmUp = 60;
const int kTimed = 600;
const int kRounds = 7;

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
    std::vector<double> samples; // microseconds per timed step
    std::string sanity;
    float largestGap = 0; // over every joint and timed step
    float gapAt10s = 0;   // largest over the joints after 600 steps
};

// The rounds of one engine on one scene.
struct Rounds
{
    std::vector<double> medians, samples;
    Run first;

    void Add(Run run)
    {
        medians.push_back(Percentile(run.samples, 0.5));
        samples.insert(samples.end(), run.samples.begin(), run.samples.end());
        if (medians.size() == 1)
            first = std::move(run);
    }
    double Median() const { return Percentile(medians, 0.5); }
    double P95() const { return Percentile(samples, 0.95); }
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
        const float inside = scene.bodies[2].x - scene.bodies[2].w / 2;
        int outside = 0, circles = 0;
        for (size_t i = 0; i < scene.bodies.size(); ++i)
        {
            if (!scene.bodies[i].circle)
                continue;
            ++circles;
            float x, y;
            engine.Position(static_cast<int>(i), x, y);
            if (!(std::fabs(x) <= inside && y <= 0.0f && y > -40.0f))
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
    Run run;
    run.samples.reserve(kTimed);
    for (int i = 0; i < kTimed; ++i)
    {
        run.samples.push_back(Microseconds([&] { engine->Step(); }));
        for (size_t j = 0; j < scene.joints.size(); ++j)
        {
            const float gap = engine->JointGap(static_cast<int>(j));
            run.largestGap = std::max(run.largestGap, gap);
            if (kWarmUp + i + 1 == 600)
                run.gapAt10s = std::max(run.gapAt10s, gap);
        }
    }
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

// This engine's state after the warm-up and timed steps of one run in this process.
uint64_t StateAfterRun(const Scene& scene)
{
    std::unique_ptr<Engine> engine = MakeTarn(scene);
    for (int i = 0; i < kWarmUp + kTimed; ++i)
        engine->Step();
    return engine->StateHash();
}

// StateAfterRun in a fresh process of this program; "?" when that fails.
std::string StateInFreshProcess(const Scene& scene)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "?";
    self[length] = '\0';
    const std::string command = "'" + std::string(self) + "' --hash '" + scene.name + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "?";
    char line[64] = "";
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    if (!read || status != 0)
        return "?";
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

} // namespace

// An argument keeps only the scenes whose name contains it ("bin", "rag-doll"), or after "=" the scene of
// that name ("=bin 3200"); "--hash NAME" prints the state hash of the scene of that name and nothing else.
int main(int argc, char** argv)
{
    const std::vector<Scene> scenes = AllScenes();
    if (argc == 3 && std::strcmp(argv[1], "--hash") == 0)
    {
        for (const Scene& scene : scenes)
            if (scene.name == argv[2])
            {
                std::printf("%016" PRIx64 "\n", StateAfterRun(scene));
                return 0;
            }
        std::fprintf(stderr, "no scene named '%s'\n", argv[2]);
        return 1;
    }

    std::printf("physics: %d rounds per engine of %d warm-up and %d timed steps of 1/60 s, %d iterations, "
                "gravity (0, 10), slop 0.01\n",
                kRounds, kWarmUp, kTimed, Settings::kIterations);
    std::printf("chipmunk %s: computes in double (cpFloat is %d bytes); its Debian build keeps its debug "
                "checks on\n",
                ChipmunkVersion(), ChipmunkFloatBytes());
    std::printf("%-34s %6s | %9s %9s | %9s %9s | %6s %6s | %6s | %6s | %s\n", "scene", "bodies", "tarn med",
                "p95", "chipm med", "p95", "ratio", "p95 r", "base r", "search", "tarn state");

    std::vector<std::string> sanity;
    for (const Scene& scene : scenes)
    {
        if (argc > 1 &&
            (argv[1][0] == '=' ? scene.name != argv[1] + 1 : scene.name.find(argv[1]) == std::string::npos))
            continue;
        const std::string state = StateInFreshProcess(scene);
        const Scene* base = nullptr;
        for (const Scene& other : scenes)
            if (!scene.base.empty() && other.name == scene.base)
                base = &other;
        Rounds tarn, chipmunk, tarnBase;
        for (int r = 0; r < kRounds; ++r)
        {
            // Each engine goes first in every other round.
            if (r % 2 == 0)
            {
                tarn.Add(Measure(scene, MakeTarn));
                chipmunk.Add(Measure(scene, MakeChipmunk));
                if (base)
                    tarnBase.Add(Measure(*base, MakeTarn));
            }
            else
            {
                if (base)
                    tarnBase.Add(Measure(*base, MakeTarn));
                chipmunk.Add(Measure(scene, MakeChipmunk));
                tarn.Add(Measure(scene, MakeTarn));
            }
        }
        const double share = PairSearchShare(scene);
        char baseRatio[16] = "-";
        if (base)
            std::snprintf(baseRatio, sizeof baseRatio, "%.2f", tarn.Median() / tarnBase.Median());
        std::printf("%-34s %6zu | %9.1f %9.1f | %9.1f %9.1f | %6.2f %6.2f | %6s | %5.0f%% | %s\n",
                    scene.name.c_str(), scene.bodies.size(), tarn.Median(), tarn.P95(), chipmunk.Median(),
                    chipmunk.P95(), tarn.Median() / chipmunk.Median(), tarn.P95() / chipmunk.P95(), baseRatio,
                    100 * share, state.c_str());
        std::fflush(stdout);
        if (scene.sanity != Sanity::kNone)
            sanity.push_back(scene.name + ": tarn " + tarn.first.sanity + "; chipmunk " +
                             chipmunk.first.sanity);
        if (!scene.joints.empty())
        {
            char line[200];
            std::snprintf(
                line, sizeof line,
                "%s: largest joint gap after 10 s: tarn %.4f, chipmunk %.4f (over the run: %.4f, %.4f)",
                scene.name.c_str(), tarn.first.gapAt10s, chipmunk.first.gapAt10s, tarn.first.largestGap,
                chipmunk.first.largestGap);
            sanity.push_back(line);
        }
    }
    std::printf("(microseconds per step; ratio = tarn / chipmunk; base r = tarn / tarn on the base scene; "
                "search = the pair search's share of a tarn step)\n");
    for (const std::string& line : sanity)
        std::printf("sanity: %s\n", line.c_str());
    return 0;
}
