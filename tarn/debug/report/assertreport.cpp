/*
 * Connects the assertion core to the X11 dialog and the bug-report mail. A static object registers
 * both functions, so linking this code is enough to have failed assertions shown.
 */
#include "tarn/debug/report/assertreport.h"

#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertrecord.h"
#include "tarn/debug/report/cassertdialog.h"
#include "tarn/debug/report/cassertdialogX11.h"
#include "tarn/debug/report/cbugreportsettings.h"
#include "tarn/debug/report/csmtpmail.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

void ShowAssertDialog(CAssertRecord* record)
{
    // The window works on this dialog by reference, so the dialog is declared first and destroyed
    // last. Run blocks until a button ends the dialog.
    CAssertDialog dialog(record);
    CAssertDialogX11 window(dialog);
    if (!window.Run())
        GetLogger()->Warning() << "No display: the assertion dialog cannot be shown, continuing" << std::endl;
}

void MailBugReport(const CAssertRecord& record, const std::string& description)
{
    const CBugReportSettings& settings = GetBugReportSettings();
    if (settings.recipient.empty())
    {
        GetLogger()->Warning() << "No bug report recipient set: the bug report is not sent" << std::endl;
        return;
    }
    CSmtpMail mail;
    mail << CMailAddress(settings.sender, "") << CMailAddressList(settings.recipient, "")
         << CMailSubject("BUGBUG: Cassert test program");
    mail.SetServerPort(settings.port);
    mail.SetGreetingHost(settings.greetingHost);
    // The body is built now from the value holders, so a value changed in the dialog is mailed
    // with its new text.
    mail.SetBody(record.BugReportBody(description));
    mail.Send();
}

namespace
{
// Runs before the static initialisers of every module after this one in the one order.
struct CInstallAssertReport
{
    CInstallAssertReport()
    {
        SetAssertReport(&ShowAssertDialog);
        SetBugReportSender(&MailBugReport);
    }
} s_installAssertReport;
} // namespace

} // namespace tarn
