// The record of the assertion being reported, and the actions the handler (the assertion dialog) takes
// on it: continue, break into a debugger, abort, ignore this position, ignore all, mail a bug report.
//
//     if (!record->IsIgnored()) { ...show it...; record->Ignore(); }
//
// The record owns its CAssertValues. The ignore list and the ignore-all switch last for the process;
// the debug task's "BanAsserts" command writes the switch directly.
#pragma once

#include "tarn/debug/cassertignoreentry.h"

#include <string>
#include <vector>

namespace tarn
{

class CAssertValue;

// While true every assertion report is ignored (no dialog); false at start.
extern bool g_ignoreAllAsserts;

// The ignored positions, in the order they were added; never cleared.
std::vector<CAssertIgnoreEntry>& GetAssertIgnoreList();

class CAssertRecord
{
public:
    CAssertRecord() : myLine(0) {}
    ~CAssertRecord();
    CAssertRecord(const CAssertRecord&) = delete;
    CAssertRecord& operator=(const CAssertRecord&) = delete;

    // The header of a failed site; a later failure in the same statement replaces it.
    void SetHeader(const std::string& reportText, const std::string& expression, const std::string& file,
                   int line);
    // Takes ownership; values keep the order they are added in.
    void AddValue(CAssertValue* value);

    const std::string& GetReportText() const { return myReportText; }
    const std::string& GetExpression() const { return myExpression; }
    const std::string& GetFile() const { return myFile; }
    int GetLine() const { return myLine; }
    const std::vector<CAssertValue*>& GetValues() const { return myValues; }

    bool IsIgnored() const;
    void Ignore();
    void IgnoreAll();
    // Stops in the debugger when one is attached; otherwise logs that and carries on.
    void Debug();
    void Abort();
    void Continue() {}
    // Mails the report, the watched values and the description through the report module
    // (tarn/debug/report/cbugreportsettings.h says where).
    void SendBugReport(const std::string& description);
    // The body of that mail.
    std::string BugReportBody(const std::string& description) const;

private:
    std::string myReportText;
    std::string myExpression;
    std::string myFile;
    int myLine;
    std::vector<CAssertValue*> myValues;
};

// True when a debugger is tracing this process.
bool IsDebuggerAttached();

} // namespace tarn
