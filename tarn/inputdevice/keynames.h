// Key names: the text form of SDL 1.2 key symbols (0 to 322) used by "bind". Names are SDL's own key
// names with "_" for a space ("left_ctrl", "page_up", "world_12", "[0]" for keypad 0) and "backquote"
// for the backquote key; no name holds a space, which keeps them apart from the separator of key
// combinations ("left_ctrl q").
//
//     KeyNameToCode("escape") == 27     KeyNameToCode("Escape") == 0 (exact, case-sensitive)
//     KeyCodeToName(96) == "backquote"  KeyCodeToName(37) == "unknown key"
#pragma once

#include <string>

namespace tarn
{

// The number of SDL 1.2 key symbols: codes run from 0 to kKeyCodeCount - 1.
const int kKeyCodeCount = 323;

// The code of a name, or 0 for any text that is no name (the empty text too).
int KeyNameToCode(const std::string& name);

// The name of a code, or "unknown key" for a code without one.
std::string KeyCodeToName(int code);

} // namespace tarn
