// The assertion handler: what a failed assertion's record is handed to, after it is logged.
//
// DefaultAssertHandler hands a record that is not ignored to the assertion report that the module above
// installed (tarn/debug/report: the assertion dialog, which returns when one of its buttons closes it);
// without one it returns at once. Mailing a bug report goes through the same seam (SetBugReportSender).
// The assertion core itself has no platform code. Tests replace the handler with test::SetAssertHandler
// so that no window opens.
#pragma once

#include <string>

namespace tarn
{

class CAssertRecord;

using AssertHandler = void (*)(CAssertRecord* record);
using BugReportSender = void (*)(const CAssertRecord& record, const std::string& description);

void DefaultAssertHandler(CAssertRecord* record);

// The handler that failed assertions are handed to.
AssertHandler GetAssertHandler();

// Installed once by the report module during static initialisation; null removes it.
void SetAssertReport(AssertHandler report);
void SetBugReportSender(BugReportSender sender);
BugReportSender GetBugReportSender();

namespace test
{
// For tests only: installs a handler (null restores the default) and returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
} // namespace test

} // namespace tarn
