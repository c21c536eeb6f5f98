// CAnimatedSprite: a sprite that owns named animations (canimation.h) and plays one at a time. Its
// picture is a sprite sheet; the picture frames of the playing animation choose the rectangle shown.
// The time scheduler (ctimescheduler.h) advances a playing sprite whenever its next update is due.
//
//     sprite->PlayAnimation("walk");   // from frame 0, unless "walk" is already playing
//     sprite->Stop();                  // leaves the scheduler; the frame stays as it is
//
// The sprite keeps its own animation clock, which runs at the time factor times the scheduler's
// clock; its next update time is given back on the scheduler's clock. After a selection the sprite is
// due at once. Without a selected animation (or with one without frames) it is polled every minimum
// update time.
//
// XML (after the base sprite's elements): "CurrentAnimation", "CurrentFrame", "MiniumUpdateTime",
// "Play", "TimeMultiply" and one "Animation" per animation. Reading appends the animations, then
// selects "CurrentAnimation" when it is not empty, which plays it from frame 0.
//
// The sprite owns its animations; it leaves the scheduler before they are deleted.
#pragma once

#include "tarn/gfx/csprite.h"
#include "tarn/gfx/ianimated.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{

class CAnimation;

class CAnimatedSprite : public CSprite, public IAnimated
{
public:
    CAnimatedSprite();
    explicit CAnimatedSprite(IPixel* image);
    ~CAnimatedSprite() override;

    int GetSpriteType() const override { return 4; }
    void Serialize(CXmlFileSys* filesys) override;
    void PlayAnimation(const std::string& name) override { SelectAnimation(name); }
    // The cells of a sprite sheet keep their size and angle.
    void Resize(int, int) override {}
    void Rotate(float) override {}

    // Takes the animation over; it is selected when nothing is.
    void AddAnimation(CAnimation* animation);
    // Goes on when that animation is already playing; otherwise selects the first animation of that
    // name (the selection stays when none has it) and plays it from frame 0 on a restarted clock.
    void SelectAnimation(const std::string& name);
    void Play();
    void Stop();
    // Stops, back to frame 0 on a restarted clock.
    void Reset();
    bool IsPlaying() const { return myPlaying; }

    std::string GetCurrentAnimationName() const;
    int GetFrameCount() const;
    int GetCurrentFrame() const { return myFrame; }
    void SetCurrentFrame(int frame) { myFrame = frame; }
    // The factor becomes 1 / x: 2 plays at half speed. 0, a negative or a non-finite x changes nothing.
    void SetTimeMultiply(float x);
    float GetTimeMultiply() const { return myTimeMultiply; }
    // The animation clock; 0 until the first advance after a restart.
    types::ticks GetAnimationTime() const { return myTime; }

    // The time scheduler's calls.
    void AdvanceTime(types::ticks now) override;
    void Advance() override;
    types::ticks GetNextUpdateTime() override;

private:
    // The factor applies when it is finite and above 0.
    void SetFactor(float factor);

    std::vector<std::unique_ptr<CAnimation>> myAnimations;
    CAnimation* myCurrentAnimation;
    int myFrame;
    // The animation clock; 0: it starts at the scheduler's time at the next advance.
    types::ticks myTime;
    // The scheduler's time at the last advance.
    types::ticks myLastTime;
    types::ticks myMinUpdateTime;
    bool myPlaying;
    float myTimeMultiply;
    // The part of a millisecond of animation time that the last advances gave beyond myTime.
    double myTimeFraction;
};

} // namespace tarn
