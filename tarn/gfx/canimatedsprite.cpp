/*
 * Keeps an animation clock for a sprite and translates between it and the scheduler's clock.
 * AdvanceTime turns scheduler time into animation time, Advance hands that time to the selected
 * animation and stores the frame index it returns, and GetNextUpdateTime converts the animation's
 * due time back. Advance reads the time AdvanceTime left behind, so the clock has to be moved
 * first. A clock value of 0 is shared by these methods as the mark of a restart.
 */
#include "tarn/gfx/canimatedsprite.h"

#include "tarn/gfx/canimation.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/utils/xml/cxmlfilesys.h"

#include <cmath>
#include <cstdint>

namespace tarn
{

// The id has to equal GetSpriteType(), since CAnimation::Update compares that with 4 before it
// casts a sprite to CAnimatedSprite.
static CSpriteTypeRegistrar<CAnimatedSprite> s_registerAnimatedSprite(4);

CAnimatedSprite::CAnimatedSprite()
    : myCurrentAnimation(nullptr), myFrame(0), myTime(0), myLastTime(0), myMinUpdateTime(250),
      myPlaying(false), myTimeMultiply(1.0f), myTimeFraction(0)
{
}

CAnimatedSprite::CAnimatedSprite(IPixel* image)
    : CSprite(image), myCurrentAnimation(nullptr), myFrame(0), myTime(0), myLastTime(0), myMinUpdateTime(250),
      myPlaying(false), myTimeMultiply(1.0f), myTimeFraction(0)
{
}

CAnimatedSprite::~CAnimatedSprite()
{
    CTimeScheduler::GetSingletonPtr()->RemoveAnimated(this);
    myCurrentAnimation = nullptr;
    myAnimations.clear();
}

void CAnimatedSprite::AddAnimation(CAnimation* animation)
{
    if (!animation)
        return;
    // The selection is a plain pointer to an object the list owns. It survives growth of the list,
    // which moves the owning pointers and not the animations. The same animation must not be added
    // twice, or it would be deleted twice.
    myAnimations.emplace_back(animation);
    if (!myCurrentAnimation)
        myCurrentAnimation = animation;
}

void CAnimatedSprite::SelectAnimation(const std::string& name)
{
    // All three conditions matter: a stopped animation of the same name falls through and starts
    // again from frame 0.
    if (myCurrentAnimation && myPlaying && myCurrentAnimation->GetName() == name)
    {
        Play();
        return;
    }
    for (const std::unique_ptr<CAnimation>& animation : myAnimations)
    {
        if (animation->GetName() == name)
        {
            myCurrentAnimation = animation.get();
            break;
        }
    }
    myFrame = 0;
    myTime = 0;
    Play();
}

void CAnimatedSprite::Play()
{
    myPlaying = true;
    CTimeScheduler::GetSingletonPtr()->AddAnimated(this);
}

void CAnimatedSprite::Stop()
{
    myPlaying = false;
    CTimeScheduler::GetSingletonPtr()->RemoveAnimated(this);
}

void CAnimatedSprite::Reset()
{
    Stop();
    myFrame = 0;
    myTime = 0;
}

std::string CAnimatedSprite::GetCurrentAnimationName() const
{
    return myCurrentAnimation ? myCurrentAnimation->GetName() : std::string();
}

int CAnimatedSprite::GetFrameCount() const
{
    return myCurrentAnimation ? myCurrentAnimation->GetFrameCount() : 0;
}

void CAnimatedSprite::SetTimeMultiply(float x)
{
    // SetFactor checks the reciprocal again, because a tiny x such as 1e-39 is finite and above 0
    // while 1 / x overflows a float to infinity.
    if (std::isfinite(x) && x > 0)
        SetFactor(1.0f / x);
}

void CAnimatedSprite::SetFactor(float factor)
{
    // GetNextUpdateTime divides by the factor, so it must stay above 0.
    if (std::isfinite(factor) && factor > 0)
        myTimeMultiply = factor;
}

void CAnimatedSprite::AdvanceTime(types::ticks now)
{
    if (myTime == 0)
    {
        myTime = now;
        myLastTime = now;
        myTimeFraction = 0;
        return;
    }
    // The scheduler's time since the last advance, scaled; the fraction of a millisecond is carried
    // over, so the clock runs at a steady multiple of the scheduler's.
    const types::ticks passed = now - myLastTime;
    // With a factor of 0.5, a step of 25 ms gives 12.5: 12 is added and 0.5 kept. The next 25 ms
    // give 13, so 50 ms add exactly 25.
    const double grown = static_cast<double>(passed) * myTimeMultiply + myTimeFraction;
    const double whole = std::floor(grown);
    myTimeFraction = grown - whole;
    // The remainder brings the value into 32-bit range before the cast, which is undefined for a
    // double that does not fit.
    myTime += static_cast<types::ticks>(std::fmod(whole, 4294967296.0));
    myLastTime = now;
}

void CAnimatedSprite::Advance()
{
    // A non-looping animation may call Stop() on this sprite from inside Update; the index it
    // returns is still stored.
    if (myCurrentAnimation && myPlaying)
        myFrame = myCurrentAnimation->Update(this, myFrame, myTime);
}

types::ticks CAnimatedSprite::GetNextUpdateTime()
{
    if (!myCurrentAnimation || myCurrentAnimation->GetFrameCount() == 0)
        return myLastTime + myMinUpdateTime;
    // A restarted clock is due at once: the next advance starts it at the scheduler's time.
    if (myTime == 0)
        return 0;
    const types::ticks due = myCurrentAnimation->GetNextUpdateTime();

    // How far ahead of the animation clock the animation is due, back on the scheduler's clock.
    const std::int64_t ahead = static_cast<std::int32_t>(due - myTime);
    // The signed difference keeps its order when the clock wraps: due 5 with myTime 4294967290 is
    // 11 ahead, not long overdue.
    if (ahead <= 0)
    {
        // Overdue: as long ago as on the animation clock, never before time 0.
        const types::ticks late = static_cast<types::ticks>(-ahead);
        return late > myLastTime ? 0 : myLastTime - late;
    }
    // Rounding up avoids waking a millisecond short. With 100 ahead, a fraction of 0.5 and a
    // factor of 0.5 the wait is 199, and AdvanceTime then adds 199 * 0.5 + 0.5 = 100.
    const double wait = std::ceil((static_cast<double>(ahead) - myTimeFraction) / myTimeMultiply);
    const double next = static_cast<double>(myLastTime) + wait;
    return next > 4294967295.0 ? 0xffffffffu : static_cast<types::ticks>(next);
}

void CAnimatedSprite::Serialize(CXmlFileSys* filesys)
{
    CSprite::Serialize(filesys);
    if (filesys->IsWriting())
    {
        filesys->SetLine(__LINE__);
        filesys->SetFile(__FILE__);
        filesys->Write(GetCurrentAnimationName(), "CurrentAnimation");
        filesys->Write(myFrame, "CurrentFrame");
        filesys->Write(myMinUpdateTime, "MiniumUpdateTime");
        filesys->Write(myPlaying, "Play");
        filesys->Write(myTimeMultiply, "TimeMultiply");
        for (const std::unique_ptr<CAnimation>& animation : myAnimations)
        {
            filesys->StartNode("Animation");
            animation->Serialize(filesys);
            filesys->EndNode("Animation");
        }
        return;
    }
    if (!filesys->IsReading())
        return;

    filesys->SetLine(__LINE__);
    filesys->SetFile(__FILE__);
    std::string current;
    // Each element is optional; a missing one leaves the member as it was.
    if (filesys->HasChild("CurrentAnimation"))
        filesys->Read(current, "CurrentAnimation");
    if (filesys->HasChild("CurrentFrame"))
        filesys->Read(myFrame, "CurrentFrame");
    if (filesys->HasChild("MiniumUpdateTime"))
        filesys->Read(myMinUpdateTime, "MiniumUpdateTime");
    if (filesys->HasChild("Play"))
        filesys->Read(myPlaying, "Play");
    if (filesys->HasChild("TimeMultiply"))
    {
        float factor = myTimeMultiply;
        filesys->Read(factor, "TimeMultiply");
        SetFactor(factor);
    }
    CXmlNode* node = filesys->GetCurrentNode();
    for (int i = 0; node && i < node->GetChildCount(); ++i)
    {
        CXmlNode* child = node->GetChild(i);
        if (child->GetName() != "Animation")
            continue;
        CAnimation* animation = new CAnimation;
        XmlConvertFrom(child, animation);
        myAnimations.emplace_back(animation);
    }

    // Clearing the selection keeps SelectAnimation from taking its early return when "Play" was
    // read as true, so the clock restarts. A selection also replaces the "CurrentFrame" just read
    // with 0.
    myCurrentAnimation = nullptr;
    if (!current.empty())
        SelectAnimation(current);
}

} // namespace tarn
