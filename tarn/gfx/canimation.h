// CAnimation: a named, ordered list of frames (iframe.h) that an animated sprite (canimatedsprite.h)
// plays one after the other, once or in a loop. All times are the sprite's animation time.
//
//     frame = animation->Update(sprite, frame, time);     // performs the frame that is due
//     types::ticks due = animation->GetNextUpdateTime();  // when to call Update again
//
// Update performs the current frame and moves on to the next one in the same call when the frame is
// done or its length has passed since it became current; after the last frame it starts again at 0
// when looping, otherwise it stays on the last frame and stops its animated sprite.
//
// XML: an "Animation" element (made by the sprite) with the attributes "name" and "loop" (0 or 1;
// default 1) and one "Frame" child per frame, each with its "type" attribute. The animation owns its
// frames; the animated sprite owns the animation.
#pragma once

#include "tarn/utils/timer/ctimer.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{

class CSprite;
class CXmlFileSys;
class IFrame;

class CAnimation
{
public:
    CAnimation();
    ~CAnimation();
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    std::string GetName() const { return myName; }
    int GetFrameCount() const { return static_cast<int>(myFrames.size()); }
    // The frame index to play from now on. An index outside the frame list is taken as the nearest
    // frame; without frames the index comes back unchanged and nothing happens.
    int Update(CSprite* sprite, int frame, types::ticks time);
    // The last update plus the current frame's next delay; the last update without frames.
    types::ticks GetNextUpdateTime() const;
    void Serialize(CXmlFileSys* filesys);

private:
    std::string myName;
    std::vector<std::unique_ptr<IFrame>> myFrames;
    int myCurrentFrame;
    types::ticks myFrameStart;
    types::ticks myLastUpdate;
    bool myLoop;
};

} // namespace tarn
