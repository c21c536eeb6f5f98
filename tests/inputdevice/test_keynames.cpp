// Key names and codes.
#include "tarn/inputdevice/keynames.h"

#include <gtest/gtest.h>

using namespace tarn;

// Going from code to name and back catches two codes that share a name, since the lookup can
// return only one of them. No name holds a space, so the answer "unknown key", which does, cannot
// be mistaken for one.
TEST(KeyNames, EveryNameRoundTripsAndTheTableHasItsNames)
{
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = KeyCodeToName(code);
        if (name == "unknown key")
            continue;
        ++named;
        EXPECT_EQ(code, KeyNameToCode(name)) << "name " << name;
        EXPECT_EQ(std::string::npos, name.find(' ')) << "name " << name;
    }
    // Has to change along with the table whenever a name is added or taken out.
    EXPECT_EQ(231, named);
}

TEST(KeyNames, CodesAndNames)
{
    struct Case
    {
        int code;
        const char* name;
    } cases[] = {
        {8, "backspace"},
        {9, "tab"},
        {12, "clear"},
        {13, "return"},
        {19, "pause"},
        {27, "escape"},
        {32, "space"},
        {33, "!"},
        {34, "\""},
        {36, "$"},
        {38, "&"},
        {47, "/"},
        {48, "0"},
        {57, "9"},
        {58, ":"},
        {64, "@"},
        {91, "["},
        {92, "\\"},
        {95, "_"},
        {96, "backquote"},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {160, "world_0"},
        {255, "world_95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {276, "left"},
        {281, "page_down"},
        {282, "f1"},
        {296, "f15"},
        {300, "numlock"},
        {301, "caps_lock"},
        {306, "left_ctrl"},
        {313, "alt_gr"},
        {314, "compose"},
        {315, "help"},
        {316, "print_screen"},
        {318, "break"},
        {321, "euro"},
        {322, "undo"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.name, KeyCodeToName(c.code)) << "code " << c.code;
        EXPECT_EQ(c.code, KeyNameToCode(c.name)) << "name " << c.name;
    }
}

TEST(KeyNames, CodesWithoutNameAndTextsThatAreNoName)
{
    for (int code : {-1, 0, 7, 10, 11, 14, 18, 20, 26, 28, 31, 37, 65, 90, 123, 126, 128, 159, 297, 299, 323})
        EXPECT_EQ("unknown key", KeyCodeToName(code)) << "code " << code;
    // 0 means "no such name", which is unambiguous because code 0 has no name itself. The match is
    // exact: case and surrounding spaces count, and "ctrl" does not find "left_ctrl". "f16" fails
    // because the f names stop at f15, code 296, and 297 has no name.
    for (const char* text :
         {"", "Escape", "ESCAPE", " escape", "escape ", "ctrl", "%", "A", "unknown key", "f16"})
        EXPECT_EQ(0, KeyNameToCode(text)) << "text '" << text << "'";
}
