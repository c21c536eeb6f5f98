// CRotationTest: the graphics demonstration's turning sprite. Start loads "data/dev/rotation_tester.xml"
// into the screen layer at (120, 120), turning about (0, 100); every Step turns it 0.05 radians further,
// the angle brought back by 2 pi only once it passes 7. The test owns its sprite.
#pragma once

namespace tarn
{

class CSprite;

class CRotationTest
{
public:
    CRotationTest() : mySprite(nullptr), myAngle(0.0f) {}
    ~CRotationTest();
    CRotationTest(const CRotationTest&) = delete;
    CRotationTest& operator=(const CRotationTest&) = delete;

    void Start();
    void Step();
    // Deletes the sprite.
    void Stop();

    CSprite* GetSprite() const { return mySprite; }
    float GetAngle() const { return myAngle; }

private:
    CSprite* mySprite;
    float myAngle; // radians
};

} // namespace tarn
