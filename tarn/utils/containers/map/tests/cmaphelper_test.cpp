// Self-test of CMapHelper: lists per key in insertion order.
#include "tarn/selftest/ctester.h"
#include "tarn/utils/containers/map/cmaphelper.h"
#include "tarn/utils/containers/map/tests/mapteststeps.h"

namespace
{

using namespace tarn::test;

int CMapHelperTest()
{
    if (const int failed = RunObjectMapSteps<tarn::CMapHelper<int, CMapTestObject*>>())
        return failed;
    return RunNumberMapSteps<tarn::CMapHelper<int, int>>(Values({1, 2, 3, 5, 4}));
}

tarn::CTester s_registerCMapHelperTest(&CMapHelperTest, "CMapHelperTest", __FILE__);

} // namespace
