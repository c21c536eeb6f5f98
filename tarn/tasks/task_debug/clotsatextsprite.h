// CLotsaTextSprite: a sprite showing the end of a tall text source (ilotsatextsource.h). A fake thread of
// 100 ms draws the source's last sprite-height pixels into the picture when they changed, and the sprite
// then asks its layer for a redraw; a resize makes a new picture and draws it at once.
//
//     CLotsaTextSprite* view = new CLotsaTextSprite(400, 180);
//     view->SetSource(GetConsoleLogListener());
//     view->SetLayer(CScreenLayer::GetSingletonPtr());
//
// A size of 0 or less in either direction gives the null image (0 x 0), which draws nothing. The source
// stays its owner's; the sprite owns its pictures as every sprite does.
#pragma once

#include "tarn/gfx/csprite.h"
#include "tarn/tasks/cfakethread.h"

namespace tarn
{

class ILotsaTextSource;

// CSprite first: the fake-thread part goes first at destruction.
class CLotsaTextSprite : public CSprite, public CFakeThread
{
public:
    CLotsaTextSprite(int w, int h);
    ~CLotsaTextSprite() override;

    // Nothing is drawn until the next tick or resize.
    void SetSource(ILotsaTextSource* source) { mySource = source; }
    ILotsaTextSource* GetSource() const { return mySource; }
    // (0, content height - h, w, h): the last h pixels of the content.
    CRect GetViewRect() const;

    void Resize(int w, int h) override;
    // The tick: an unforced draw, and a redraw of the sprite when it drew.
    void Update() override;

private:
    ILotsaTextSource* mySource;
};

} // namespace tarn
