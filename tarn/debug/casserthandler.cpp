#include "tarn/debug/casserthandler.h"

#include "tarn/debug/cassertdialog.h"
#include "tarn/debug/cassertdialogX11.h"
#include "tarn/debug/cassertrecord.h"
#include "tarn/utils/logger/clogger.h"

namespace tarn
{

namespace
{
// Constant-initialised, so a static initialiser's failing assertion finds it set.
AssertHandler s_handler = &DefaultAssertHandler;
} // namespace

void DefaultAssertHandler(CAssertRecord* record)
{
    if (!record || record->IsIgnored())
        return;
    CAssertDialog dialog(record);
    CAssertDialogX11 window(dialog);
    if (!window.Run())
        GetLogger()->Warning() << "No display: the assertion dialog cannot be shown, continuing" << std::endl;
}

AssertHandler GetAssertHandler()
{
    return s_handler;
}

namespace test
{
AssertHandler SetAssertHandler(AssertHandler handler)
{
    AssertHandler previous = s_handler;
    s_handler = handler ? handler : &DefaultAssertHandler;
    return previous;
}
} // namespace test

} // namespace tarn
