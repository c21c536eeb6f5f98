/*
 * Holds what is known about one failed assertion and carries out the choice made on it. The header
 * and values are filled in first; IsIgnored then checks the ignore-all switch and a process-wide
 * list of positions that Ignore appends to. A bug report goes through a sender looked up at call
 * time, so this code does not depend on how the mail is delivered.
 */
#include "tarn/debug/cassertrecord.h"

#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertvalue.h"
#include "tarn/utils/logger/clogger.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tarn
{

bool g_ignoreAllAsserts = false;

std::vector<CAssertIgnoreEntry>& GetAssertIgnoreList()
{
    // A function-local static is built on first use, so an assertion that fails during another
    // module's static initialisation still finds a valid list.
    static std::vector<CAssertIgnoreEntry> list;
    return list;
}

CAssertRecord::~CAssertRecord()
{
    for (CAssertValue* value : myValues)
        delete value;
}

void CAssertRecord::SetHeader(const std::string& reportText, const std::string& expression,
                              const std::string& file, int line)
{
    myReportText = reportText;
    myExpression = expression;
    myFile = file;
    myLine = line;
}

void CAssertRecord::AddValue(CAssertValue* value)
{
    if (value)
        myValues.push_back(value);
}

bool CAssertRecord::IsIgnored() const
{
    if (g_ignoreAllAsserts)
        return true;
    const std::vector<CAssertIgnoreEntry>& list = GetAssertIgnoreList();
    CAssertIgnoreEntry self;
    self.file = myFile;
    self.line = myLine;
    return std::find(list.begin(), list.end(), self) != list.end();
}

void CAssertRecord::Ignore()
{
    // A position that is already listed is added again, which does not change what IsIgnored
    // answers.
    CAssertIgnoreEntry entry;
    entry.file = myFile;
    entry.line = myLine;
    GetAssertIgnoreList().push_back(entry);
}

void CAssertRecord::IgnoreAll()
{
    g_ignoreAllAsserts = true;
}

void CAssertRecord::Debug()
{
    // With no debugger to catch it, SIGTRAP would end the process by default, hence the early
    // return.
    if (!IsDebuggerAttached())
    {
        *GetLogger() << "Debug: no debugger attached, continuing" << std::endl;
        return;
    }
    std::raise(SIGTRAP);
}

void CAssertRecord::Abort()
{
    std::abort();
}

std::string CAssertRecord::BugReportBody(const std::string& description) const
{
    std::ostringstream body;
    body << "" << std::endl << std::endl << myReportText << std::endl << std::endl;
    for (const CAssertValue* value : myValues)
    {
        body << (value->IsConst() ? "const " : "") << value->GetTypeName() << " " << value->GetName() << " = "
             << (value->GetHolder() ? value->GetHolder()->ToString() : std::string()) << std::endl;
    }
    body << std::endl << description << std::endl;
    return body.str();
}

void CAssertRecord::SendBugReport(const std::string& description)
{
    if (BugReportSender sender = GetBugReportSender())
        sender(*this, description);
    else
        GetLogger()->Warning() << "No bug report mail in this program: the bug report is not sent"
                               << std::endl;
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // "TracerPid:" is 10 characters long, so the number is read from offset 10, and atoi skips
        // the blank before it. Zero means no tracer. If the file cannot be opened the loop never
        // runs and the answer is false.
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

} // namespace tarn
