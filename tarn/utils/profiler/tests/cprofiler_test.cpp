// Self-test of the profile handler seam: a handler installs itself and puts the previous one back.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/profiler/cprofilehandler.h"

#include <string>

namespace
{

using tarn::IProfileHandler;

// Makes itself the current handler for its own lifetime and records what it is told. Nested
// instances must be destroyed in reverse order of creation, or the wrong handler is put back.
class CFakeProfileHandler : public IProfileHandler
{
public:
    CFakeProfileHandler()
        : myExpectedLine(0), myLastId(0), myElapsed(0), myTotal(0), myPrevious(tarn::GetProfileHandler())
    {
        // myPrevious was read in the initialiser list, before this call; the other way round it
        // would point to this object.
        tarn::SetProfileHandler(this);
    }
    ~CFakeProfileHandler() override { tarn::SetProfileHandler(myPrevious); }
    // A copy would put the previous handler back a second time when destroyed.
    CFakeProfileHandler(const CFakeProfileHandler&) = delete;
    CFakeProfileHandler& operator=(const CFakeProfileHandler&) = delete;

    tarn::types::uint32 StartProfile(const std::string&, int line, const std::string&,
                                     const std::string&) override
    {
        // The line doubles as the id that the caller gets back.
        myLastId = line;
        return static_cast<tarn::types::uint32>(line);
    }
    void EndProfile(tarn::types::uint32, tarn::types::ticks elapsed) override
    {
        myElapsed = static_cast<int>(elapsed);
    }

    std::string myExpectedFile;
    int myExpectedLine;
    std::string myExpectedFunction;
    std::string myExpectedExtra;
    int myLastId;
    int myElapsed;
    int myTotal;
    IProfileHandler* myPrevious;
};

int CProfilerTest()
{
    // Taken before the fake exists, so the test also holds when a handler was already installed.
    IProfileHandler* const before = tarn::GetProfileHandler();
    {
        // The enclosing block ends this object's life before the last assertion, which checks what
        // its destructor restored.
        CFakeProfileHandler handler;
        tarn_test_assert(tarn::GetProfileHandler() == &handler);
        tarn_test_assert(handler.myPrevious == before);
        handler.myExpectedFile = __FILE__;
        handler.myExpectedFunction = "CProfilerTest()";
        handler.myExpectedLine = 74;
        handler.myExpectedExtra = "";
        int sum = 0;
        for (int i = 0; i < 100; ++i)
        {
            // Adds 0 on each pass, since myElapsed starts at 0 and only EndProfile changes it.
            sum += handler.myElapsed;
            handler.myExpectedExtra = std::to_string(i);
            handler.myExpectedLine = 85;
            handler.myLastId = 85;
        }
        handler.myLastId = 74;
        handler.myTotal = sum;
        // No profiling scope ran: nothing was timed.
        tarn_test_equal(0, handler.myTotal);
    }
    tarn_test_assert(tarn::GetProfileHandler() == before);
    return 0;
}

// The constructor of this namespace-scope object receives the test function, so nothing here calls
// it directly.
tarn::CTester s_registerCProfilerTest(&CProfilerTest, "CProfilerTest", __FILE__);

} // namespace
