// The assertion report: what the assertion core (tarn/debug) hands a failed assertion to once this
// module is linked. Linking it installs both during static initialisation:
//
//     ShowAssertDialog(record)            the assertion dialog under X11; without a display it logs a
//                                         warning and returns at once
//     MailBugReport(record, description)  the bug-report mail to GetBugReportSettings()'s recipient
//
// Neither takes ownership of the record.
#pragma once

#include <string>

namespace tarn
{

class CAssertRecord;

void ShowAssertDialog(CAssertRecord* record);
void MailBugReport(const CAssertRecord& record, const std::string& description);

} // namespace tarn
