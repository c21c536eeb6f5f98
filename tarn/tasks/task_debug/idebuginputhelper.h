// IDebugInputHelper: a mouse recorder or player (crecordmouse.h, cplaybackmouse.h) that the debug task
// owns and updates once per main-loop pass.
#pragma once

namespace tarn
{

class IDebugInputHelper
{
public:
    virtual ~IDebugInputHelper() {}
    virtual void Update() = 0;
};

} // namespace tarn
