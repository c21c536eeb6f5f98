// Test helper: records the lines the logger hands its listeners while the recorder lives.
#pragma once

#include "tarn/utils/logger/clogger.h"

#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// Every finished line, as handed over (`texts`, with its "\n") and without the line end (`lines`), with
// its level. Indentation steps (negative levels) are not recorded.
class CLogRecorder : public CLogListener
{
public:
    CLogRecorder() { GetLogger()->AddListener(this); }
    ~CLogRecorder() override { Detach(); }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    // Stops recording early (the logger may be deleted before the recorder goes).
    void Detach()
    {
        if (myAttached)
            GetLogger()->RemoveListener(this);
        myAttached = false;
    }

    void Print(const std::string& text, int level) override
    {
        if (level < 0)
            return;
        texts.push_back(text);
        std::string line = text;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
        levels.push_back(level);
    }

    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }

    // The lines joined with "|", for compact expectations.
    std::string Text() const
    {
        std::string out;
        for (const std::string& l : lines)
            out += l + "|";
        return out;
    }

    std::vector<std::string> texts;
    std::vector<std::string> lines;
    std::vector<int> levels;

private:
    bool myAttached = true;
};

} // namespace test
} // namespace tarn
