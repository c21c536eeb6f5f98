// The assertion handler: what a failed assertion's record is handed to, after it is logged.
//
// DefaultAssertHandler shows the assertion dialog (cassertdialog.h) for a record that is not ignored and
// returns when one of its buttons closes it; without a display it logs that and returns at once.
// Tests replace the handler with test::SetAssertHandler so that no window opens.
#pragma once

namespace tarn
{

class CAssertRecord;

using AssertHandler = void (*)(CAssertRecord* record);

void DefaultAssertHandler(CAssertRecord* record);

// The handler that failed assertions are handed to.
AssertHandler GetAssertHandler();

namespace test
{
// For tests only: installs a handler (null restores the default) and returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
} // namespace test

} // namespace tarn
