#include "tarn/utils/logger/cloglistenerforfile.h"

#include "tarn/utils/logger/clogfilewriter.h"

namespace tarn
{

CLogListenerForFile::CLogListenerForFile() : myWriter(nullptr), myMinimumLevel(1) {}

CLogListenerForFile::CLogListenerForFile(const std::string& fileName, const std::string& version,
                                         bool summary)
    : myWriter(nullptr), myMinimumLevel(1)
{
    SetFile(fileName, version, summary);
}

CLogListenerForFile::~CLogListenerForFile()
{
    delete myWriter;
}

void CLogListenerForFile::Print(const std::string& text, int level)
{
    if (myWriter && (level < 0 || level >= myMinimumLevel))
        myWriter->Write(text, level);
}

void CLogListenerForFile::SetFile(const std::string& fileName, const std::string& version, bool summary)
{
    delete myWriter;
    myWriter = nullptr;
    myWriter = new CLogFileWriter(fileName, version, summary);
}

void CLogListenerForFile::SetMinimumLevel(int level)
{
    myMinimumLevel = level;
}

} // namespace tarn
