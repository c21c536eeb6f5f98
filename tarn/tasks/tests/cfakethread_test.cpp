// Self-test of the fake threads on the real clock: a started thread runs every 10 ms, a paused one
// does not, and one that kills itself is deleted by the runner, which then stops early. The runner
// walks every live fake thread of the program and stops at the first one not due, so the counts are
// checked only when the test thread is the only one.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/tasks/cfakethread.h"
#include "tarn/utils/timer/ctimer.h"

namespace
{

int s_updateCount = 0;
tarn::types::ticks s_killTime = 0;
bool s_killSwitch = false;
int s_alive = 0;

class CTestFakeThread : public tarn::CFakeThread
{
public:
    CTestFakeThread()
    {
        SetInterval(10);
        s_alive = 1;
        Start();
    }
    ~CTestFakeThread() override { s_alive = 0; }

    void Update() override
    {
        ++s_updateCount;
        if (GetTime() > s_killTime && s_killSwitch)
            Kill();
    }
};

int CFakeThreadTest()
{
    s_updateCount = 0;
    s_killTime = 0;
    s_killSwitch = false;
    const bool alone = tarn::CFakeThread::IsListNull();

    CTestFakeThread* thread = new CTestFakeThread;
    const tarn::types::ticks startTime = thread->GetTime();
    const int startCount = s_updateCount;
    tarn::CFakeThread::UpdateAll(100);
    tarn_test_assert(startTime < 10);
    tarn_test_assert(!alone || s_updateCount > startCount);

    thread->Pause();
    const tarn::types::ticks pausedTime = thread->GetTime();
    const int pausedCount = s_updateCount;
    tarn::CFakeThread::UpdateAll(100);
    tarn_test_equal(pausedTime, thread->GetTime());
    tarn_test_equal(pausedCount, s_updateCount);

    thread->Resume();
    tarn::CFakeThread::UpdateAll(100);
    tarn_test_assert(!alone || s_updateCount > pausedCount);

    s_killTime = thread->GetTime() + 100;
    s_killSwitch = true;
    const tarn::types::ticks before = tarn::GetTicks();
    tarn::CFakeThread::UpdateAll(500);
    const tarn::types::ticks spent = tarn::GetTicks() - before;
    // The runner deleted the thread (the test does not) and, with no fake thread left, returned early.
    tarn_test_assert(!alone || s_alive == 0);
    tarn_test_assert(!alone || spent < 500);
    return 0;
}

tarn::CTester s_registerCFakeThreadTest(&CFakeThreadTest, "CFakeThreadTest", __FILE__);

} // namespace
