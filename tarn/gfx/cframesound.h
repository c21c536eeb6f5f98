// CFrameSound: the sound frame of an animation. Its update plays the sound file once by sending the
// line  Audio::PlayEffect( "file" );  through the root console to the task named "Audio"; the line's
// result is dropped. A sound frame is done at its first update and lasts 0 ms, so the next frame
// follows at once.
//
// A file name that is empty or holds a double quote (which would end the quoted name and let the rest
// of the name run as commands) plays nothing. Nothing is logged here.
//
// XML: attributes "type" ("frame_sound") and "sound_file". The frame owns its wrapped frame, which only
// gives the length and next delay; it is neither performed nor kept in XML.
#pragma once

#include "tarn/gfx/iframe.h"

#include <memory>
#include <string>

namespace tarn
{

class CFrameSound : public IFrame
{
public:
    CFrameSound();
    explicit CFrameSound(IFrame* wrapped);
    ~CFrameSound() override;
    CFrameSound(const CFrameSound&) = delete;
    CFrameSound& operator=(const CFrameSound&) = delete;

    int GetType() const override { return 1; }
    bool Update(CSprite* sprite, types::ticks elapsed) override;
    types::ticks GetNextDelay() const override;
    types::ticks GetLength() const override;
    void Serialize(CXmlFileSys* filesys) override;

private:
    std::string mySoundFile;
    std::unique_ptr<IFrame> myWrapped;
};

} // namespace tarn
