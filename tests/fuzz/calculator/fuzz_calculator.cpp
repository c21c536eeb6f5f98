// Feeds arbitrary text to a fresh calculator: it must give some number without crashing, hanging or
// leaking.
#include "tarn/utils/calculator/ccalculator.h"

#include "tests/fuzz/fuzzlimit.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarn::fuzz::InputLimit limit;
    tarn::CCalculator<double> calculator;
    const std::string text(reinterpret_cast<const char*>(data), size);
    calculator.Calculate(text);
    // A second run on the same object meets whatever the first left on the stack.
    calculator.Calculate(text);
    return 0;
}
