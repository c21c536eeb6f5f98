// Writes log lines to one file: a mark for the level, two spaces per indentation step, then the text.
// The first writer for a file name (unless that name was the last one truncated) empties the file and
// writes a five-line header. Every Write opens, appends and closes the file, so lines are on disk at once.
// With the summary flag on, warnings and errors are collected and appended as a summary on destruction.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tarn
{

// The engine's version text, shown in log headers and summaries.
inline constexpr char kTarnVersionText[] = "Tarn version 0.23";

class CLogFileWriter
{
public:
    CLogFileWriter(const std::string& fileName, const std::string& version, bool summary);
    ~CLogFileWriter();

    CLogFileWriter(const CLogFileWriter&) = delete;
    CLogFileWriter& operator=(const CLogFileWriter&) = delete;

    // Empty text: an indentation step (-2 deeper, -1 shallower), nothing written.
    void Write(const std::string& text, int level);

private:
    void WriteHeader();
    void Collect(const std::string& text, int level);
    void WriteSummary();
    void ChangeDepth(int level);

    std::string myFileName;
    std::string myVersion;
    bool mySummary;
    int myDepth;
    std::string myIndentUnit;
    std::vector<std::string> myMessages;
    std::map<int, std::string> myMarks;
    std::ofstream myLog;
};

} // namespace tarn
