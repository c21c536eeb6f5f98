// ILotsaTextSource: what a CLotsaTextSprite draws from, a tall content of which a view rectangle is shown.
// Draw paints the part of the content in the view onto the target (which may be null) and answers whether
// it drew: an unforced draw draws only when the content in the view or the view itself changed.
#pragma once

namespace tarn
{

class CRect;
class IPixel;

class ILotsaTextSource
{
public:
    virtual ~ILotsaTextSource() {}
    // Height of all the content in pixels.
    virtual int GetContentHeight() = 0;
    virtual bool Draw(IPixel* target, const CRect& view, bool force) = 0;
};

} // namespace tarn
