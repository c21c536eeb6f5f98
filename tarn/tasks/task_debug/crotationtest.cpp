/*
 * Loads one sprite, turns it by a growing angle on each step and deletes it on stop or
 * destruction.
 */
#include "tarn/tasks/task_debug/crotationtest.h"

#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritefactory.h"

namespace tarn
{

namespace
{

const float kTurn = 0.05f;
const float kFullTurn = 6.283185f;

} // namespace

CRotationTest::~CRotationTest()
{
    Stop();
}

void CRotationTest::Start()
{
    mySprite = CSpriteFactory::GetSingletonPtr()->Load("data/dev/rotation_tester.xml");
    mySprite->MoveTo(120, 120);
    mySprite->SetCenterPoint(0, 100);
}

void CRotationTest::Step()
{
    if (!mySprite)
        return;
    myAngle += kTurn;
    mySprite->RotateAroundCenter(myAngle);
    if (myAngle < 0.0f)
        myAngle += kFullTurn;
    // The sprite has already been turned by the larger angle; 7.02 is stored as about 0.737, which
    // points the same way.
    if (myAngle > 7.0f)
        myAngle -= kFullTurn;
}

void CRotationTest::Stop()
{
    // Deleting null does nothing, so the destructor may call this again after an explicit stop,
    // and Step returns early from then on.
    delete mySprite;
    mySprite = nullptr;
}

} // namespace tarn
