// CBindCommand: "bind" of the keyboard task. Ties a key, or a combination of keys, to a command line that
// runs in the basic console on the key's down:
//
//     bind( "escape", "quit" )              key by name (KeyNameToCode; a name not in the table is 0)
//     bind( 27, "quit" )                    key by code, truncated to int (323 is no key: an error)
//     bind( "left_ctrl q", "quit" )         a combination: fires on the down of any of its keys while
//                                           all of them are down (names split at spaces outside quotes)
//     bind( "f1", "load(\"a.txt\")", 4.9 )  priority 4 (truncated; 10 without a number third)
//
// Wrong arguments change nothing and answer "[ERROR] You cannot bind unless you give us something to
// bind to something\n"; success answers "". Bindings are never removed; binding a key again adds a
// second action.
#pragma once

#include "tarn/utils/console/icommand.h"

#include <string>

namespace tarn
{

class CBindCommand : public ICommand
{
public:
    std::string Execute(CParameterList* args) override;
    std::string Execute() override;
};

} // namespace tarn
