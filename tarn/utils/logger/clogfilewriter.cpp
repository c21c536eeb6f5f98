/*
 * Appends marked, indented lines to a log file and can gather warnings and errors for a closing
 * summary. The constructor fills the marks, then empties the file and sends the header through the
 * same Write as later lines, unless that file name was the last one emptied. Write collects first,
 * then adjusts the depth, and only then opens the file. The name last emptied is shared by the
 * writers of the process, while depth and messages belong to one writer.
 */
#include "tarn/utils/logger/clogfilewriter.h"

#include <cstdio>
#include <ctime>

namespace tarn
{

namespace
{

// The file most recently emptied by a writer. Reached from static initialisers (the first log line of the
// program is written during them), so it must not be a namespace-scope string.
std::string& LastTruncatedName()
{
    static std::string name;
    return name;
}

const char kDashes[] = "--------------------------------------------------------------";

#if defined(__clang__)
// Clang defines __GNUC__ as well, so it has to be tested first.
#define TARN_COMPILER_TEXT "clang " __clang_version__
#elif defined(__GNUC__)
#define TARN_COMPILER_TEXT "g++ " __VERSION__
#else
#define TARN_COMPILER_TEXT "an unknown compiler"
#endif

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm result = {};
    localtime_r(&now, &result);
    return result;
}

} // namespace

CLogFileWriter::CLogFileWriter(const std::string& fileName, const std::string& version, bool summary)
    : myFileName(fileName), myVersion(version), mySummary(summary), myDepth(0), myIndentUnit("  ")
{
    myMarks[0] = "(d) ";
    myMarks[1] = "( ) ";
    myMarks[2] = "(!) ";
    myMarks[3] = "<!> ";
    myMarks[-2] = "(+) ";
    myMarks[-1] = "(-) ";

    // Only the latest name is remembered: writers made for A, B and then A again empty A twice.
    if (myFileName != LastTruncatedName())
    {
        myLog.open(myFileName.c_str(), std::ios::out | std::ios::trunc);
        myLog.close();
        myLog.clear();
        LastTruncatedName() = myFileName;
        WriteHeader();
    }
}

CLogFileWriter::~CLogFileWriter()
{
    if (mySummary)
        WriteSummary();
}

void CLogFileWriter::WriteHeader()
{
    char date[80] = "";
    std::tm now = LocalNow();
    std::strftime(date, sizeof(date), "%a,%b %d,%I:%M %p", &now);

    Write(std::string(kDashes) + "\n", 1);
    Write(std::string("New log created on ") + date + "\n", 1);
    Write("Using " + myVersion + "\n", 1);
    Write(std::string("Build in ") + TARN_COMPILER_TEXT + " at " + __DATE__ + " " + __TIME__ + "\n", 1);
    Write(std::string(kDashes) + "\n", 1);
}

// The depth may drop below 0 here; Write raises it to 0 once it has text to print.
void CLogFileWriter::ChangeDepth(int level)
{
    if (level == -2)
        ++myDepth;
    else if (level == -1)
        --myDepth;
}

void CLogFileWriter::Write(const std::string& text, int level)
{
    // This comes before the file is opened, so a warning whose line cannot be written is still
    // kept for the summary.
    if (mySummary && level >= 2)
        Collect(text, level);

    // The depth changes before the empty-text return, because an indentation step comes without
    // text.
    ChangeDepth(level);
    if (text.empty())
        return;

    myLog.open(myFileName.c_str(), std::ios::out | std::ios::app);
    if (myLog.is_open())
    {
        // A level without a mark prints none. Level 2 at depth 2 with the text "x" gives "(!) ",
        // four spaces and "x".
        std::map<int, std::string>::const_iterator mark = myMarks.find(level);
        if (mark != myMarks.end())
            myLog << mark->second;
        if (myDepth < 0)
            myDepth = 0;
        for (int i = 0; i < myDepth; ++i)
            myLog << myIndentUnit;
        myLog << text;
        myLog.close();
    }
    else
    {
        // The line is lost; the depth still follows the same rule.
        if (myDepth < 0)
            myDepth = 0;
    }
    // A failed open leaves the stream's fail state set; clearing it keeps that out of the next
    // Write.
    myLog.clear();
}

void CLogFileWriter::Collect(const std::string& text, int level)
{
    // Levels above 3 get past the test in Write but have no kind, so they are not collected.
    const char* kind = level == 2 ? "[WARNING]" : level == 3 ? "[ERROR]" : nullptr;
    if (!kind)
        return;
    std::tm now = LocalNow();
    char clock[16];
    std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    myMessages.push_back(std::string(clock) + " " + kind + " " + text);
}

void CLogFileWriter::WriteSummary()
{
    int errors = 0;
    int warnings = 0;
    for (const std::string& message : myMessages)
    {
        if (message.find("[ERROR]") != std::string::npos)
            ++errors;
        if (message.find("[WARNING]") != std::string::npos)
            ++warnings;
    }

    const std::string dashes(24, '-');
    myLog.open(myFileName.c_str(), std::ios::out | std::ios::app);
    if (myLog.is_open())
    {
        myLog << "\n" << dashes << kTarnVersionText << dashes << "\n\n";
        for (const std::string& message : myMessages)
            myLog << message << "\n";
        myLog << "\n" << kTarnVersionText << " - " << errors << " error(s), " << warnings << " warning(s)\n";
        myLog.close();
    }
    myLog.clear();
}

} // namespace tarn
