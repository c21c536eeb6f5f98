/*
 * Forwards the cursor calls to the input dispatcher singleton, so CMouseInfo keeps position and
 * buttons but no cursor state.
 */
#include "tarn/ui/cmouseinfo.h"

#include "tarn/inputdevice/cinputdispatcher.h"

namespace tarn
{
namespace ui
{

void CMouseInfo::HideCursor()
{
    CInputDispatcher::GetSingletonPtr()->HideCursor();
}

void CMouseInfo::ShowCursor()
{
    CInputDispatcher::GetSingletonPtr()->ShowCursor();
}

void CMouseInfo::SetCursor(int kind)
{
    CInputDispatcher::GetSingletonPtr()->SetCursor(kind);
}

} // namespace ui
} // namespace tarn
