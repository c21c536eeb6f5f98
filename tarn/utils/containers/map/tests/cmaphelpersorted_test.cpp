// Self-test of CMapHelperSorted: lists per key in ascending order (pointers by their objects' values).
#include "tarn/selftest/ctester.h"
#include "tarn/utils/containers/map/cmaphelpersorted.h"
#include "tarn/utils/containers/map/tests/mapteststeps.h"

namespace
{

using namespace tarn::test;

// The default std::less would compare the pointers themselves, so their order would not follow the
// objects' values.
typedef tarn::CMapHelperSorted<int, CMapTestObject*, CMapTestObjectLess> ObjectMap;

int CMapHelperSortedTest()
{
    if (const int failed = RunObjectMapSteps<ObjectMap>())
        return failed;
    // The numbers go in as 1, 2, 3, 5, 4; the last insert steps back over 5 and stops after 3.
    if (const int failed = RunNumberMapSteps<tarn::CMapHelperSorted<int, int>>(Values({1, 2, 3, 4, 5})))
        return failed;

    CMapTestObject ten(10);
    CMapTestObject fifteen(15);
    CMapTestObject five(5);
    ObjectMap map;
    // 15 goes in at the end, then 5 passes both 15 and 10 to become first.
    map.Insert(0, &ten);
    map.Insert(0, &fifteen);
    map.Insert(0, &five);
    const Values sorted = InspectObjects(map, 0);
    tarn_test_assert(sorted == Values({5, 10, 15}));
    return 0;
}

tarn::CTester s_registerCMapHelperSortedTest(&CMapHelperSortedTest, "CMapHelperSortedTest", __FILE__);

} // namespace
