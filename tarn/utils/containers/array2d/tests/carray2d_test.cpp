// Self-test of the two-dimensional array.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/containers/array2d/carray2d.h"

namespace
{

int CArray2DTest()
{
    tarn::CArray2D<int> array;
    // A default-constructed array has no storage, so this must come before any access.
    array.Resize(10, 11);
    // With width 10 this is element 1 + 2 * 10 = 21, which both reads below must reach.
    array.Set(1, 2, 3);
    tarn_test_equal(10, array.GetWidth());
    tarn_test_equal(11, array.GetHeight());
    tarn_test_equal(3, array.GetClamped(1, 2));
    tarn_test_equal(3, array[1][2]);
    return 0;
}

tarn::CTester s_registerCArray2DTest(&CArray2DTest, "CArray2DTest", __FILE__);

} // namespace
