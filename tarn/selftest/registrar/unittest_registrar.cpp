// The "unittest" task type, registered at its place among the self-tests (cmake/selftests.cmake).
#include "tarn/selftest/ctaskunittest.h"
#include "tarn/tasks/ctaskregistrar.h"

static tarn::CTaskRegistrar s_registerUnitTest("unittest", static_cast<tarn::CTaskUnitTest*>(nullptr));
