// Linked into every test binary whose modules assert: a failed assertion fails the running test with its
// expression, file and line instead of opening the dialog. Outside a test (a static initialiser, the
// exit) it is written to stderr and the binary aborts, so it never passes unseen.
#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertrecord.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

void FailTheRunningTest(tarn::CAssertRecord* record)
{
    if (!record)
        return;
    if (!::testing::UnitTest::GetInstance()->current_test_info())
    {
        std::fprintf(stderr, "%s:%d: assertion failed outside a test: %s\n", record->GetFile().c_str(),
                     record->GetLine(), record->GetExpression().c_str());
        std::abort();
    }
    ADD_FAILURE_AT(record->GetFile().c_str(), record->GetLine())
        << "assertion failed: " << record->GetExpression() << " (" << record->GetFile() << ":"
        << record->GetLine() << ")";
}

struct CInstall
{
    CInstall() { tarn::test::SetAssertHandler(&FailTheRunningTest); }
} s_install;

} // namespace
