// One ignored assertion position: the file name as the compiler spells it and the line. Entries are equal
// when both file texts (exact, case-sensitive) and lines are equal.
#pragma once

#include <string>

namespace tarn
{

struct CAssertIgnoreEntry
{
    std::string file;
    int line = 0;

    bool operator==(const CAssertIgnoreEntry& other) const
    {
        return line == other.line && file == other.file;
    }
};

} // namespace tarn
