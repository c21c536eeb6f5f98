// CFormulaEffect: feeds a formula of the progress t (effectformula.h; no formula: t itself), clamped to
// 0..1 when asked, into an effect target every frame for a duration of graphics time:
//
//     new CFormulaEffect(new CMoveTarget(label, CPoint(300, 40)), 2000, "sin(t*3.14)*2", true);
//     new CFormulaEffect(new CAlphaTarget(label, 0, 3), 1000, "", false);
//
// Made with new; registers itself with the time scheduler, which deletes it when it finishes; its
// owner is the target's sprite, whose destruction deletes it too. It owns and deletes its target.
#pragma once

#include "tarn/gfx/ceffectclock.h"
#include "tarn/gfx/iupdateable.h"
#include "tarn/utils/calculator/ccalculator.h"

#include <memory>
#include <string>

namespace tarn
{

class IEffectTarget;

class CFormulaEffect : public IUpdateable
{
public:
    CFormulaEffect(IEffectTarget* target, types::ticks duration, const std::string& formula, bool clamp);
    ~CFormulaEffect() override;

    void Update(types::ticks time) override;
    void Pause() override { myClock.Pause(); }
    void Resume() override { myClock.Resume(); }
    void SetSpeed(float factor) override { myClock.SetSpeed(factor); }
    virtual void Apply(float progress);

private:
    std::unique_ptr<IEffectTarget> myTarget;
    bool myClamp;
    std::string myFormula;
    CCalculator<float> myCalculator;
    CEffectClock myClock;
};

} // namespace tarn
