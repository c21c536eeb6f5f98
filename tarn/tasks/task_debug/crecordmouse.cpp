/*
 * Writes live mouse events to a text file that a player can replay. The constructor joins the
 * dispatcher's listeners and starts the file with a seed line; each callback then builds the event
 * part of a line, and Append puts the current tick count before it.
 */
#include "tarn/tasks/task_debug/crecordmouse.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/random/random.h"
#include "tarn/utils/timer/ctimer.h"

#include <ctime>

namespace tarn
{

CRecordMouse::CRecordMouse(const std::string& file) : myFileName(file)
{
    CInputDispatcher::GetSingletonPtr()->AddMouseListener(this);
    const std::time_t seed = std::time(nullptr);
    // Replace drops an earlier recording, so the seed is the first line and every Append lands
    // after it.
    if (PosixWriteRegularFile(myFileName, std::to_string(static_cast<long long>(seed)) + "\n",
                              WriteMode::Replace) == WriteResult::NotRegular)
        GetLogger()->Error() << "CRecordMouse::CRecordMouse() - Not a regular file: " << myFileName
                             << std::endl;
    // The generator gets the very number written to the file, so a playback can start from the
    // same random state.
    SetRandomSeed(static_cast<double>(seed));
}

CRecordMouse::~CRecordMouse()
{
    // The dispatcher was given this object's address and must not call it once it is gone.
    CInputDispatcher::GetSingletonPtr()->RemoveMouseListener(this);
}

void CRecordMouse::Append(const std::string& line)
{
    PosixWriteRegularFile(myFileName, std::to_string(GetTicks()) + " " + line + "\n", WriteMode::Append);
}

void CRecordMouse::OnMouseMove(int x, int y)
{
    Append("mm " + std::to_string(x) + " " + std::to_string(y));
}

void CRecordMouse::OnButtonDown(int mask)
{
    // Written unsigned because the player skips negative masks: -1 goes out as 4294967295.
    Append("md " + std::to_string(static_cast<unsigned>(mask)));
}

void CRecordMouse::OnButtonUp(int mask)
{
    Append("mu " + std::to_string(static_cast<unsigned>(mask)));
}

} // namespace tarn
