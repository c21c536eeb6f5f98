/*
 * Translates key names to codes and back from one table, a vector indexed by code in which an
 * empty string means that the code has no name. The map for the other direction is made by
 * inverting that vector, so the two lookups agree. Both are built once, on the first call that
 * needs them.
 */
#include "tarn/inputdevice/keynames.h"

#include <map>
#include <vector>

namespace tarn
{

namespace
{

// Names of consecutive codes, starting at `first`.
struct CNameRun
{
    int first;
    std::vector<const char*> names;
};

// The codes with a name; every other code has none.
std::vector<std::string> BuildNames()
{
    std::vector<std::string> names(kKeyCodeCount);
    const CNameRun runs[] = {
        {8, {"backspace", "tab"}},
        {12, {"clear", "return"}},
        {19, {"pause"}},
        {27, {"escape"}},
        {32, {"space"}},
        {96, {"backquote"}},
        {127, {"delete"}},
        {266,
         {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right", "left", "insert",
          "home", "end", "page_up", "page_down"}},
        {300, {"numlock",     "caps_lock", "scroll_lock", "right_shift", "left_shift",   "right_ctrl",
               "left_ctrl",   "right_alt", "left_alt",    "right_meta",  "left_meta",    "left_super",
               "right_super", "alt_gr",    "compose",     "help",        "print_screen", "sys_req",
               "break",       "menu",      "power",       "euro",        "undo"}},
    };
    // The run at 266 puts "enter", at index 5, on 271, and the run at 300 ends with "undo" on 322,
    // the last slot; a longer run would write past the vector.
    for (const CNameRun& run : runs)
        for (size_t i = 0; i < run.names.size(); ++i)
            names[run.first + i] = run.names[i];

    // Printable keys are named by their one character: 33 to 64 (but not %), [ \ ] ^ _ and the letters.
    for (int code = 33; code <= 64; ++code)
        if (code != 37)
            names[code] = std::string(1, static_cast<char>(code));
    for (int code = 91; code <= 95; ++code)
        names[code] = std::string(1, static_cast<char>(code));
    // Codes 65 to 90 stay empty, so a capital letter is no name: KeyNameToCode("A") gives 0.
    for (int code = 97; code <= 122; ++code)
        names[code] = std::string(1, static_cast<char>(code));

    for (int n = 0; n <= 95; ++n)
        names[160 + n] = "world_" + std::to_string(n);
    for (int n = 0; n <= 9; ++n)
        names[256 + n] = "[" + std::to_string(n) + "]";
    // Starts at 1, so f1 lands on 282, right after page_down on 281, and f15 on 296.
    for (int n = 1; n <= 15; ++n)
        names[281 + n] = "f" + std::to_string(n);
    return names;
}

// Built on first use: key names may be asked for during static initialisation.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = BuildNames();
    return names;
}

const std::map<std::string, int>& Codes()
{
    static const std::map<std::string, int> codes = []
    {
        std::map<std::string, int> byName;
        const std::vector<std::string>& names = Names();
        // Unnamed codes are left out; otherwise the empty text would be found and give the last of
        // them.
        for (int code = 0; code < kKeyCodeCount; ++code)
            if (!names[code].empty())
                byName[names[code]] = code;
        return byName;
    }();
    return codes;
}

} // namespace

int KeyNameToCode(const std::string& name)
{
    const std::map<std::string, int>& codes = Codes();
    std::map<std::string, int>::const_iterator it = codes.find(name);
    // 0 can stand for "not found" because code 0 has no name.
    return it == codes.end() ? 0 : it->second;
}

std::string KeyCodeToName(int code)
{
    if (code < 0 || code >= kKeyCodeCount || Names()[code].empty())
        return "unknown key";
    return Names()[code];
}

} // namespace tarn
