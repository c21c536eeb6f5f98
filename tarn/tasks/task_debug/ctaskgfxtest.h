// CTaskGfxTest: the task type "gfxtest", a demonstration of the graphics layer. Its start paints a colour
// gradient straight onto the screen image (when there is one) and puts a turning sprite on the screen
// (crotationtest.h), which every update turns a little further; its stop deletes both. It has no
// commands. A task started without the parameter list (Start()) has no rotation test, and its Update and
// Stop do nothing.
#pragma once

#include "tarn/tasks/ctask.h"

#include <memory>

namespace tarn
{

class CRotationTest;

class CTaskGfxTest : public CTask
{
public:
    // Seeds the C library's generator with the time.
    CTaskGfxTest();
    ~CTaskGfxTest() override;

    // The parameters are not used; true.
    bool StartWithArgs(CParameterList* args) override;
    void Update() override;
    void Stop() override;

    CRotationTest* GetRotationTest() const { return myRotationTest.get(); }

private:
    std::unique_ptr<CRotationTest> myRotationTest;
};

} // namespace tarn
