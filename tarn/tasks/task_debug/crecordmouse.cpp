#include "tarn/tasks/task_debug/crecordmouse.h"

#include "tarn/inputdevice/cinputdispatcher.h"
#include "tarn/utils/random/random.h"
#include "tarn/utils/timer/ctimer.h"

#include <ctime>
#include <fstream>

namespace tarn
{

CRecordMouse::CRecordMouse(const std::string& file) : myFileName(file)
{
    CInputDispatcher::GetSingletonPtr()->AddMouseListener(this);
    const std::time_t seed = std::time(nullptr);
    {
        std::ofstream out(myFileName.c_str(), std::ios::out | std::ios::trunc);
        out << static_cast<long long>(seed) << "\n";
    }
    SetRandomSeed(static_cast<double>(seed));
}

CRecordMouse::~CRecordMouse()
{
    CInputDispatcher::GetSingletonPtr()->RemoveMouseListener(this);
}

void CRecordMouse::Append(const std::string& line)
{
    std::ofstream out(myFileName.c_str(), std::ios::out | std::ios::app);
    out << GetTicks() << " " << line << "\n";
}

void CRecordMouse::OnMouseMove(int x, int y)
{
    Append("mm " + std::to_string(x) + " " + std::to_string(y));
}

void CRecordMouse::OnButtonDown(int mask)
{
    Append("md " + std::to_string(static_cast<unsigned>(mask)));
}

void CRecordMouse::OnButtonUp(int mask)
{
    Append("mu " + std::to_string(static_cast<unsigned>(mask)));
}

} // namespace tarn
