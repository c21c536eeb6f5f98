// CCommandGroup: a named set of commands that can be attached to consoles. Attach copies every command
// of the group into the console (replacing commands of the same names), Detach removes those names from
// it again. The group owns neither its commands nor the consoles, and its destructor detaches nothing.
//
//     CCommandGroup basic("basic");
//     basic.AddCommand("quit", &quitCommand);
//     basic.Attach(&console);       // console finds "quit" (and "QUIT")
//     basic.Detach(&console);
#pragma once

#include <list>
#include <map>
#include <string>

namespace tarn
{

class CConsole;
class ICommand;

class CCommandGroup
{
public:
    CCommandGroup();
    explicit CCommandGroup(const std::string& name);
    virtual ~CCommandGroup() {}

    std::string GetName() const { return myName; }
    void SetName(const std::string& name) { myName = name; }

    // A name already in the group keeps its first command. Consoles attached earlier get the new command
    // only when the group is attached to them again.
    void AddCommand(const std::string& name, ICommand* command);

    // Attaching twice re-attaches: the console holds one copy of each command.
    void Attach(CConsole* console);
    // Removes every name of the group from the console, whatever command it holds under it now.
    void Detach(CConsole* console);

private:
    bool IsAttached(CConsole* console) const;

    std::list<CConsole*> myAttached;
    std::map<std::string, ICommand*> myCommands;
    std::string myName;
};

} // namespace tarn
