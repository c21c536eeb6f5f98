// CSystemConsoleFactory: the console factory of the command system; every console it makes is a new
// CSystemConsole, owned by the caller.
#pragma once

#include "tarn/tasks/csystemconsole.h"
#include "tarn/tasks/iconsolefactory.h"

namespace tarn
{

class CSystemConsoleFactory : public IConsoleFactory
{
public:
    CConsole* Create() override { return new CSystemConsole; }
};

} // namespace tarn
