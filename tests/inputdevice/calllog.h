// The keyboard and mouse tests' record of listener calls, and its text form "a b c".
#pragma once

#include <string>
#include <vector>

namespace tarn
{
namespace test
{

inline std::vector<std::string> g_log;

inline std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

} // namespace test
} // namespace tarn
