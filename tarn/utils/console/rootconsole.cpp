#include "tarn/utils/console/rootconsole.h"

namespace tarn
{

namespace
{
// Constant-initialised, so a static initialiser that asks finds it set or null.
RootConsoleSource s_source = nullptr;
} // namespace

void SetRootConsoleSource(RootConsoleSource source)
{
    s_source = source;
}

CConsole* GetRootConsole()
{
    return s_source ? s_source() : nullptr;
}

} // namespace tarn
