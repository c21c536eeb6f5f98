// IEffectTarget: what a CFormulaEffect changes: it applies a value (usually 0 to 1) to its sprite, which
// it holds without owning. Owned by the effect it is given to.
#pragma once

namespace tarn
{

class CSprite;

class IEffectTarget
{
public:
    explicit IEffectTarget(CSprite* sprite) : mySprite(sprite) {}
    virtual ~IEffectTarget() {}
    virtual void Apply(float value) = 0;
    virtual CSprite* GetSprite() { return mySprite; }

protected:
    CSprite* mySprite;
};

} // namespace tarn
