/*
 * Translates widget positions, sizes, depths and texts into calls on one sprite at a time, and
 * asks text sprites how wide a text would be. Nothing is kept between calls.
 */
#include "tarn/ui/cwidgetspriteadapter.h"

#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/ctextsprite.h"
#include "tarn/gfx/font/cfont.h"

namespace tarn
{
namespace ui
{

CSmartPtr<CSprite> CWidgetSpriteAdapter::CreateSprite(const std::string& file)
{
    return CSmartPtr<CSprite>(CSpriteFactory::GetSingletonPtr()->Load(file));
}

void CWidgetSpriteAdapter::MoveSprite(CSmartPtr<CSprite> sprite, int x, int y)
{
    if (sprite.IsValid())
        sprite->MoveTo(x, y);
}

// Only the sprite's size is raised to 0, the widget's rect keeps the negative number: "parent.w -
// 4" in a parent 3 wide leaves -1 there and passes 0 on.
void CWidgetSpriteAdapter::ResizeSprite(CSmartPtr<CSprite> sprite, int w, int h)
{
    // A text sprite's canvas of negative size would crash SDL's conversion blit.
    if (sprite.IsValid())
        sprite->Resize(w < 0 ? 0 : w, h < 0 ? 0 : h);
}

void CWidgetSpriteAdapter::SetSpriteDepth(CSmartPtr<CSprite> sprite, int depth)
{
    if (sprite.IsValid())
        sprite->SetZ(depth);
}

void CWidgetSpriteAdapter::PlaySpriteAnimation(CSmartPtr<CSprite> sprite, const std::string& name)
{
    if (sprite.IsValid())
        sprite->PlayAnimation(name);
}

void CWidgetSpriteAdapter::SetSpriteText(CSmartPtr<CSprite> sprite, const std::string& text)
{
    if (sprite.IsValid())
        sprite->SetText(text);
}

int CWidgetSpriteAdapter::GetSpriteTextWidth(CSmartPtr<CSprite> sprite, const std::string& text)
{
    if (!sprite.IsValid() || sprite->GetSpriteType() != 3)
        return 0;
    // The cast is checked too, so a sprite of another class that reports this type also ends in 0.
    CTextSprite* text_sprite = dynamic_cast<CTextSprite*>(sprite.Get());
    CFont* font = text_sprite ? text_sprite->GetFont() : nullptr;
    return font ? font->GetTextWidth(text) : 0;
}

} // namespace ui
} // namespace tarn
