#include "tarn/debug/cassert.h"

#include "tarn/debug/casserthandler.h"
#include "tarn/debug/cassertrecord.h"
#include "tarn/debug/cassertvalue.h"
#include "tarn/utils/logger/clogger.h"

#include <sstream>

namespace tarn
{

template CAssertHelper& CAssertHelper::AddValue<unsigned int>(const unsigned int&, const char*);
template CAssertHelper& CAssertHelper::AddValue<int>(const int&, const char*);
template CAssertHelper& CAssertHelper::AddValue<unsigned char>(const unsigned char&, const char*);
template CAssertHelper& CAssertHelper::AddValue<std::string>(const std::string&, const char*);

namespace
{
// The report being built. Plain pointers, so they are null before any static initialiser runs.
CAssertHelper* s_shared = nullptr;
CAssertRecord* s_record = nullptr;
// Site helpers alive: an assertion that fails inside another one's statement (in a watched expression)
// adds to the open report, and only the outermost statement hands it over.
int s_openSites = 0;
} // namespace

CAssertHelper::CAssertHelper() : myShared(this) {}

CAssertHelper::CAssertHelper(const char* expression, const char* file, int line)
{
    if (!s_shared)
        s_shared = new CAssertHelper();
    if (!s_record)
        s_record = new CAssertRecord();
    ++s_openSites;

    if (!expression)
        expression = "";
    if (!file)
        file = "";
    std::ostringstream report;
    report << "[ERROR] Assertion failed in file: " << file << " at line: " << static_cast<unsigned int>(line)
           << "\n\nExpression: '" << expression << "'\n\n";
    *GetLogger() << report.str() << "Values: ";
    s_record->SetHeader(report.str(), expression, file, line);

    myShared = s_shared->myShared;
}

CAssertHelper::~CAssertHelper()
{
    // The shared helper itself, or a report already handed over.
    if (myShared == this || !s_shared)
        return;
    if (--s_openSites > 0)
        return;

    // Detach the report first: an assertion failing inside the handler starts a report of its own.
    CAssertHelper* shared = s_shared;
    CAssertRecord* record = s_record;
    s_shared = nullptr;
    s_record = nullptr;
    if (record)
    {
        GetAssertHandler()(record);
        delete record;
        *GetLogger() << "Handled" << std::endl;
    }
    delete shared;
}

CAssertHelper& CAssertHelper::Message(const char* text)
{
    *GetLogger() << std::endl << (text ? text : "") << std::endl;
    return *myShared;
}

CAssertHelper& CAssertHelper::Append(CAssertValue* value)
{
    if (s_record)
        s_record->AddValue(value);
    else
        delete value;
    return *this;
}

} // namespace tarn
