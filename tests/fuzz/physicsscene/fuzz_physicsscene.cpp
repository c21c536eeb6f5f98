// Fuzzes the physics scene reader: every input is written to a scene file and loaded into a fresh world
// (LoadWorld), which then takes ten steps. The iterations read are capped so that a huge count cannot
// stall a run, and the world's contents are deleted (RemoveAll) before the world goes.
#include "tarn/physics/physicsserializer.h"
#include "tarn/physics/world.h"
#include "tarn/utils/logger/clogger.h"

#include "tests/fuzz/fuzzinput.h"
#include "tests/fuzz/fuzzlimit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

const int kMaxIterations = 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    static const tarn::fuzz::InputFile input("fuzz_physicsscene", ".xml");
    const std::string file = input.Name();
    // The serializer's warnings would fill the log file; they stay out of it.
    tarn::GetLogger()->SetLogLevel(1000);
    {
        std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tarn::World world(10);
    tarn::LoadWorld(file, world);
    world.iterations = std::min(world.iterations, kMaxIterations);
    for (int i = 0; i < 10; ++i)
        world.Simulate(1.0f / 60.0f);
    world.RemoveAll();
    return 0;
}
