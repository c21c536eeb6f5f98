/*
 * Runs a small graphics demonstration as a task registered under "gfxtest". Starting it with a
 * parameter list paints the background once and creates the rotation test; updates and the stop
 * are then passed on to that test, whose pointer also tells whether there is anything to do.
 */
#include "tarn/tasks/task_debug/ctaskgfxtest.h"

#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/tasks/ctaskregistrar.h"
#include "tarn/tasks/task_debug/crotationtest.h"

#include <cstdlib>
#include <ctime>

namespace tarn
{

namespace
{

CTaskRegistrar s_registerGfxTest("gfxtest", static_cast<CTaskGfxTest*>(nullptr));

// Row by row: r = (x / 3) mod 256, g = 2 y mod 256, b = x mod 128 + y mod 128, opaque.
void PaintGradient()
{
    // At (300, 200) the colour is r = 100, g = 400 mod 256 = 144, b = 44 + 72 = 116. Blue peaks at
    // 127 + 127 = 254, so the sum fits a byte without wrapping.
    IPixel* screen = Gfx::GetScreen();
    if (!screen || screen->IsNull())
        return;
    const int w = screen->GetWidth(), h = screen->GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            screen->PutPixel(x, y,
                             CColor<unsigned char>(static_cast<unsigned char>((x / 3) % 256),
                                                   static_cast<unsigned char>((2 * y) % 256),
                                                   static_cast<unsigned char>(x % 128 + y % 128), 255));
}

} // namespace

CTaskGfxTest::CTaskGfxTest()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

// Defined here because the unique_ptr needs the complete CRotationTest to delete it; the header
// only declares that class.
CTaskGfxTest::~CTaskGfxTest() = default;

bool CTaskGfxTest::StartWithArgs(CParameterList*)
{
    // A repeated start destroys the previous test, and its sprite with it.
    myRotationTest.reset(new CRotationTest);
    PaintGradient();
    myRotationTest->Start();
    return true;
}

void CTaskGfxTest::Update()
{
    if (myRotationTest)
        myRotationTest->Step();
}

void CTaskGfxTest::Stop()
{
    if (!myRotationTest)
        return;
    myRotationTest->Stop();
    myRotationTest.reset();
}

} // namespace tarn
