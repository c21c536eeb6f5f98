#include "tarn/tasks/ctask.h"

#include "tarn/tasks/ckernel.h"

#include <cstdint>

namespace tarn
{

CTask::CTask() : myName("AnonymousTask"), myPriority(10), myKilled(false), myTimer(0) {}

CTask::CTask(int priority, const std::string& name)
    : myName(name), myPriority(priority), myKilled(false), myTimer(0)
{
}

CTask::~CTask()
{
    // Only CTask's own operations are in effect here, so the task's Stop is not called.
    CKernel::TaskDestroyed(this);
}

bool CTask::operator<(const CTask& other) const
{
    if (myTimer != 0)
        return static_cast<std::uint32_t>(myTimer) < static_cast<std::uint32_t>(other.myTimer);
    return myPriority < other.myPriority;
}

bool CTask::StartWithArgs(CParameterList*)
{
    return Start();
}

bool CTask::ExecuteCommand(const std::string&)
{
    return false;
}

} // namespace tarn
