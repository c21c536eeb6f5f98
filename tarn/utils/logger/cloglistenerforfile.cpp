/*
 * Filters the logger's output on its way to a file writer that can be swapped at run time; the
 * minimum level is kept here, so it survives a change of file.
 */
#include "tarn/utils/logger/cloglistenerforfile.h"

#include "tarn/utils/logger/clogfilewriter.h"

namespace tarn
{

CLogListenerForFile::CLogListenerForFile() : myMinimumLevel(1) {}

CLogListenerForFile::CLogListenerForFile(const std::string& fileName, const std::string& version,
                                         bool summary)
    : myMinimumLevel(1)
{
    SetFile(fileName, version, summary);
}

// Defined here because the unique_ptr needs the complete CLogFileWriter to delete it.
CLogListenerForFile::~CLogListenerForFile() = default;

void CLogListenerForFile::Print(const std::string& text, int level)
{
    // Negative levels are indentation steps and pass whatever the minimum: with minimum 2, a level
    // 1 line is dropped but -2 gets through.
    if (myWriter && (level < 0 || level >= myMinimumLevel))
        myWriter->Write(text, level);
}

void CLogListenerForFile::SetFile(const std::string& fileName, const std::string& version, bool summary)
{
    myWriter.reset(); // the old writer writes its summary before the new one opens the file
    myWriter = std::make_unique<CLogFileWriter>(fileName, version, summary);
}

void CLogListenerForFile::SetMinimumLevel(int level)
{
    myMinimumLevel = level;
}

} // namespace tarn
