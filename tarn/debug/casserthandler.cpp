/*
 * Holds the replaceable function pointers between a failed assertion and whatever reports it, so
 * the assertion core needs no knowledge of dialogs or mail.
 */
#include "tarn/debug/casserthandler.h"

#include "tarn/debug/cassertrecord.h"

namespace tarn
{

namespace
{
// Constant-initialised, so a static initialiser's failing assertion finds them set.
AssertHandler s_handler = &DefaultAssertHandler;
AssertHandler s_report = nullptr;
BugReportSender s_bugReportSender = nullptr;
} // namespace

void DefaultAssertHandler(CAssertRecord* record)
{
    // Without an installed report the record is dropped here, and the caller still frees it.
    if (!record || record->IsIgnored() || !s_report)
        return;
    s_report(record);
}

AssertHandler GetAssertHandler()
{
    return s_handler;
}

void SetAssertReport(AssertHandler report)
{
    s_report = report;
}

void SetBugReportSender(BugReportSender sender)
{
    s_bugReportSender = sender;
}

BugReportSender GetBugReportSender()
{
    return s_bugReportSender;
}

namespace test
{
AssertHandler SetAssertHandler(AssertHandler handler)
{
    AssertHandler previous = s_handler;
    // Never stores null, so a failing assertion can call the handler unchecked.
    s_handler = handler ? handler : &DefaultAssertHandler;
    return previous;
}
} // namespace test

} // namespace tarn
