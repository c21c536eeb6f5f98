// Console factories: the command system builds every console through one, so all consoles of the
// program are CSystemConsoles. The caller owns what Create() returns.
#pragma once

namespace tarn
{

class CConsole;

class IConsoleFactory
{
public:
    virtual ~IConsoleFactory() {}
    virtual CConsole* Create() = 0;
};

} // namespace tarn
