// CSliderSprite: a bar that shows a value as a fill over a track. It draws nothing itself: its bottom
// sprite (the track) sits at the bottom rect, its top sprite (the fill) at the top rect cut to the
// value's share of its width, from the left edge. Sliders come from sprite files of type
// "sprite_slider":
//
//     <slider type="sprite_slider" >
//       <BottomRect x="5" y="5" w="210" h="30" ></BottomRect>
//       <TopRect x="10" y="10" w="200" h="20" ></TopRect>
//       <TopSprite>data/gfx/fill.png</TopSprite>
//       <BottomSprite>data/gfx/track.png</BottomSprite>
//       <Value>0.25</Value>
//     </slider>
//
// The value is not clamped (1.5 gives a fill wider than the top rect). Moving the slider moves both
// parts, the top rect keeping its offset from the bottom rect; its Z goes to the track and Z - 1 to the
// fill. The slider owns both parts; reading loads them through the sprite factory, which puts them into
// the screen layer (the slider itself stays out of it).
#pragma once

#include "tarn/gfx/csprite.h"

#include <memory>
#include <string>

namespace tarn
{

class CSliderSprite : public CSprite
{
public:
    CSliderSprite();
    ~CSliderSprite() override;

    int GetSpriteType() const override { return 5; }
    // "BottomRect", "TopRect", "TopSprite", "BottomSprite" (the parts' names), "Value"; reading loads
    // the parts anew and lays them out.
    void Serialize(CXmlFileSys* filesys) override;
    void SetZ(int z) override;
    void Resize(int, int) override {}
    void MoveTo(int x, int y) override;
    void PlayAnimation(const std::string& name) override;

    // The top sprite at the top rect cut to the value, the bottom sprite at the bottom rect.
    void UpdateLayout();

    CSprite* GetTopSprite() const { return myTopSprite.get(); }
    CSprite* GetBottomSprite() const { return myBottomSprite.get(); }
    CRect GetTopRect() const { return myTopRect; }
    CRect GetBottomRect() const { return myBottomRect; }
    float GetValue() const { return myValue; }

private:
    std::unique_ptr<CSprite> myTopSprite;
    std::unique_ptr<CSprite> myBottomSprite;
    CRect myTopRect;
    CRect myBottomRect;
    float myValue;
};

} // namespace tarn
