// CWidgetSpriteAdapter: the one place where widgets touch sprites. Every operation skips a null sprite.
//     CSmartPtr<CSprite> s = CWidgetSpriteAdapter::GetSingletonPtr()->CreateSprite("data/gui/close.gif");
//     adapter->MoveSprite(s, 10, 20);  adapter->ResizeSprite(s, 20, 20);  adapter->SetSpriteDepth(s, -3);
// CreateSprite loads through the sprite factory, which puts the sprite on the screen layer; the sprite
// belongs to the smart pointers. A CStaticSingleton without data, never deleted.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/gfx/csprite.h"
#include "tarn/utils/smartptr/csmartptr.h"

#include <string>

namespace tarn
{
namespace ui
{

class CWidgetSpriteAdapter : public CStaticSingleton<CWidgetSpriteAdapter>
{
public:
    // A sprite XML file for a name longer than 2 characters ending in "xml", else a picture (the empty
    // name too); null only when the factory gives none.
    CSmartPtr<CSprite> CreateSprite(const std::string& file);
    void MoveSprite(CSmartPtr<CSprite> sprite, int x, int y);
    // A width or height below 0 is passed as 0.
    void ResizeSprite(CSmartPtr<CSprite> sprite, int w, int h);
    void SetSpriteDepth(CSmartPtr<CSprite> sprite, int depth);
    void PlaySpriteAnimation(CSmartPtr<CSprite> sprite, const std::string& name);
    void SetSpriteText(CSmartPtr<CSprite> sprite, const std::string& text);
    // The text's width in the font of a text sprite (type 3) that has one; else 0.
    int GetSpriteTextWidth(CSmartPtr<CSprite> sprite, const std::string& text);

private:
    friend class CStaticSingleton<CWidgetSpriteAdapter>;
    CWidgetSpriteAdapter() {}
};

} // namespace ui
} // namespace tarn
