// CScoreCounter: a score on the screen, a line of digits in the number font that rolls toward its
// target value, one tick every 30 ms. A fake thread (CFakeThread), started by its constructor.
//
//     CScoreCounter* score = GetCurrentScoreCounter();   // made on first use, never deleted
//     score->SetPosition(136, 10);
//     score->Set(0);                                     // shown at once
//     score->Add(1500);                                  // rolls there: 1, then steps of 111, ...
//     score->ShowFloatingText(CPoint(400, 300), "+1500");
//
// It owns its text sprite (Z 25, in the screen layer), which owns the font. Without a readable font
// file the counter shows nothing.
#pragma once

#include "tarn/tasks/cfakethread.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/smartptr/csmartptr.h"

#include <string>

namespace tarn
{

class CSprite;

class CScoreCounter : public CFakeThread
{
public:
    CScoreCounter();
    ~CScoreCounter() override;

    // One rolling tick: 1 toward the target, then steps of 10, 100, 1000 and 10000 while the gap
    // exceeds 10, 100, 5000 and 30000, never past the target; the text follows.
    void Update() override;

    // Shown and target become the value, displayed at once.
    void Set(int value);
    void Add(int value) { myTarget += value; }
    void SetTarget(int value) { myTarget = value; }
    int GetTarget() const { return myTarget; }
    int GetShown() const { return myShown; }
    void SetPosition(const CPoint& p);
    void SetPosition(int x, int y) { SetPosition(CPoint(x, y)); }
    CSprite* GetSprite() const { return myTextSprite.Get(); }

    // A text in a number font of its own, centred on p (screen pixels), rising 150 pixels and fading
    // in and out within 1.5 s (Z 20). Nothing without the font's picture or when the text would start
    // wholly above the screen. The counter's own state plays no part.
    void ShowFloatingText(const CPoint& p, const std::string& text);

private:
    void ShowValue();

    CSmartPtr<CSprite> myTextSprite;
    int myShown;
    int myTarget;
};

} // namespace tarn
