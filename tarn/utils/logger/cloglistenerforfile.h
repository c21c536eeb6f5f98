// The logger's file listener: passes lines at or above a minimum level (and every indentation step) to a
// CLogFileWriter, which it owns. Without a writer it drops everything.
#pragma once

#include "tarn/utils/logger/cloglistener.h"

#include <memory>
#include <string>

namespace tarn
{

class CLogFileWriter;

class CLogListenerForFile : public CLogListener
{
public:
    CLogListenerForFile();
    CLogListenerForFile(const std::string& fileName, const std::string& version, bool summary);
    ~CLogListenerForFile() override;

    CLogListenerForFile(const CLogListenerForFile&) = delete;
    CLogListenerForFile& operator=(const CLogListenerForFile&) = delete;

    void Print(const std::string& text, int level) override;

    // Replaces the writer; the old one writes its summary (if it keeps one) as it goes.
    void SetFile(const std::string& fileName, const std::string& version, bool summary);
    void SetMinimumLevel(int level);

private:
    std::unique_ptr<CLogFileWriter> myWriter;
    int myMinimumLevel;
};

} // namespace tarn
