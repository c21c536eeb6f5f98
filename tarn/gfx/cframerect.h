// CFrameRect: the picture frame of an animation. Its update shows one rectangle of the sprite's picture
// (a cell of a sprite sheet, through CSprite::SetImageRect); the frame is done once its length has
// passed. A wrapped frame, when there is one, is performed after the rect is set and takes over the
// frame's result, length and next delay.
//
//     CFrameRect* frame = new CFrameRect(100, CRect(32, 0, 32, 32));   // the second cell, 100 ms
//
// XML: attribute "type" ("frame_rect"), elements "Rect", "FrameLength" and, only with a wrapped frame,
// "Wrapped" holding that frame with its own "type". The frame owns its wrapped frame.
#pragma once

#include "tarn/gfx/iframe.h"
#include "tarn/utils/math/crect.h"

#include <memory>

namespace tarn
{

class CFrameRect : public IFrame
{
public:
    CFrameRect();
    explicit CFrameRect(IFrame* wrapped);
    CFrameRect(IFrame* wrapped, types::ticks length, const CRect& rect);
    CFrameRect(types::ticks length, const CRect& rect);
    ~CFrameRect() override;
    CFrameRect(const CFrameRect&) = delete;
    CFrameRect& operator=(const CFrameRect&) = delete;

    void SetLength(types::ticks length) { myLength = length; }
    void SetRect(const CRect& rect) { myRect = rect; }

    int GetType() const override { return 0; }
    bool Update(CSprite* sprite, types::ticks elapsed) override;
    types::ticks GetNextDelay() const override;
    types::ticks GetLength() const override;
    void Serialize(CXmlFileSys* filesys) override;

private:
    CRect myRect;
    types::ticks myLength;
    std::unique_ptr<IFrame> myWrapped;
};

} // namespace tarn
