// IFrame: one step of an animation (canimation.h), an action with a length. A picture frame
// (cframerect.h) shows a rectangle of the sprite's picture; a sound frame (cframesound.h) plays a sound
// effect through the task named "Audio". Frames are made by type id through the frame factory
// (cframefactory.h) and read and write their own fields as XML.
//
// Each frame owns the frame it wraps, if any: a wrapped frame decides when the wrapping one is done
// and how long it lasts.
#pragma once

#include "tarn/utils/timer/ctimer.h"

namespace tarn
{

class CSprite;
class CXmlFileSys;

class IFrame
{
public:
    virtual ~IFrame() {}
    // 0 picture frame, 1 sound frame.
    virtual int GetType() const = 0;
    // Performs the frame on the sprite; elapsed is the animation time since the animation's last
    // update. True when the frame is done.
    virtual bool Update(CSprite* sprite, types::ticks elapsed) = 0;
    // How long after this update the next one is due.
    virtual types::ticks GetNextDelay() const = 0;
    virtual types::ticks GetLength() const = 0;
    virtual void Serialize(CXmlFileSys* filesys) = 0;
};

} // namespace tarn
