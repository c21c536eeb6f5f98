// CScreenLayer: the root sprite layer, drawn onto the screen image once per frame by the drawing task.
// It makes its own target, a sprite over the screen image, and hands the rectangles of the sprites it
// redraws to the screen image (a sprite changed in place adds its rectangle, a moved one its new and its
// old one); hiding or removing a sprite marks the whole screen dirty.
//
//     CScreenLayer::GetSingletonPtr()->Update();     // once per frame, after the time scheduler
//     CScreenLayer::GetSingletonPtr()->RedrawAll();  // the next update redraws everything
//
// A CStaticSingleton: created on first use, deleted by the drawing task's stop (Delete), after which the
// next use makes a fresh, empty one. It owns its target sprite, not the screen image nor its sprites.
// Without a screen image (null after the gfx task stopped) it draws and reports nothing.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/gfx/cspritelayer.h"

#include <memory>

namespace tarn
{

class CScreenLayer : public CSpriteLayer, public CStaticSingleton<CScreenLayer>
{
public:
    int GetSpriteType() const override { return 2; }
    // The dirty redraw (DrawDirty).
    bool Redraw(CSprite* target) override { return DrawDirty(target); }
    void RemoveSprite(CSprite* sprite) override;
    void HideSprite(CSprite* sprite) override;
    // The screen layer joins no layer, reports no change of its own and keeps the target it made.
    void SetLayer(CSpriteLayer*) override {}
    void Invalidate() override {}
    void SetTarget(CSprite*) override {}

    void Update();
    bool DrawDirty(CSprite* target);
    // Logs "drawing all" and redraws every visible sprite.
    bool DrawAll(CSprite* target);
    void RedrawAll() { myRedrawAll = true; }

private:
    friend class CStaticSingleton<CScreenLayer>;
    CScreenLayer();
    ~CScreenLayer() override;

    // Reports the sprite's dirty rectangles to the screen, then redraws it.
    void RedrawReporting(CSprite* sprite, CSprite* target);
    void MarkScreenDirty();

    bool myRedrawAll;
    IPixel* myScreen;
    std::unique_ptr<CSprite> myScreenSprite;
};

} // namespace tarn
