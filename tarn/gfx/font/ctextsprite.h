// CTextSprite: a sprite whose picture is a canvas with a text written on it by a font (font/cfont.h),
// over an optional backdrop sprite whose picture is copied under the text. Every change of the text,
// font, backdrop or size redraws the canvas at once (Render) and reports the change to the layer.
//
//     CFont* font = new CFont;
//     COgfFontLoader(font, "data/gfx/numbers.ogf");
//     CTextSprite* score = new CTextSprite(font, 120, 20);   // takes the font
//     score->SetLayer(CScreenLayer::GetSingletonPtr());
//     score->SetText("1200");
//
// With an alignment strategy the font wraps the text in the font rect, else it writes from the start
// position. Without a font the sprite is empty and draws nothing. The canvas (the base image) has
// per-pixel alpha without a backdrop and the magenta key with one. The sprite owns its font and its
// backdrop; sprite files of type "sprite_text" build one through the sprite factory.
#pragma once

#include "tarn/gfx/csprite.h"
#include "tarn/utils/math/cpoint.h"

#include <memory>
#include <string>

namespace tarn
{

class CFont;

class CTextSprite : public CSprite
{
public:
    CTextSprite();
    explicit CTextSprite(CFont* font);
    // A transparent w x h canvas with per-pixel alpha; nothing drawn yet.
    CTextSprite(CFont* font, int w, int h);
    // A keyed w x h canvas; the backdrop (may be null) is resized to w x h; rendered at once.
    CTextSprite(CFont* font, int w, int h, CSprite* backdrop);
    ~CTextSprite() override;

    int GetSpriteType() const override { return 3; }
    // No font, or no picture.
    bool IsEmpty() const override;
    // The sprite's elements, then "FontStartPosition", "FontRect", "Text", "BackdropFile" (a sprite file
    // for the sprite factory; written with a backdrop) and "FontFile" ("nothing": the built-in font, else
    // an OGF file, which gets the left strategy; written with a font). Reading replaces the backdrop and
    // the font and makes the canvas anew, unless the rect is too large for one (see CSprite::Serialize).
    void Serialize(CXmlFileSys* filesys) override;
    // A new canvas (and backdrop size); a font rect that filled the sprite in a direction follows it.
    void Resize(int w, int h) override;
    void SetText(const std::string& text) override;

    virtual std::string GetText() const { return myText; }
    virtual int Length() const { return static_cast<int>(myText.size()); }
    // Valid until the text changes.
    virtual const char* CStr() const { return myText.c_str(); }
    // Out-of-range positions, empty texts and counts of 0 or less change nothing.
    virtual void Insert(int pos, const std::string& text);
    virtual void Append(const std::string& text);
    virtual void Erase(int pos, int count);
    virtual void RemoveLast();
    virtual CFont* GetFont() { return myFont.get(); }
    // Takes the font; the old one is deleted.
    virtual void SetFont(CFont* font);
    virtual CSprite* GetBackdrop() { return myBackdrop.get(); }
    // Takes the sprite and resizes it to this sprite's size; the old one is deleted.
    virtual void SetBackdrop(CSprite* sprite);
    // Clears the canvas (or copies the backdrop's picture onto it), writes the text, and shows the canvas
    // again in place of a faded, rotated or resized picture.
    virtual void Render();

private:
    // Releases the pictures, makes a canvas of the size and renders.
    void RemakeCanvas(int w, int h);

    CPoint myStartPosition;
    CRect myFontRect;
    std::unique_ptr<CSprite> myBackdrop;
    std::unique_ptr<CFont> myFont;
    std::string myText;
};

} // namespace tarn
