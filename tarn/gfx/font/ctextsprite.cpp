/*
 * Keeps a canvas in step with a text, its font and an optional backdrop. The editing methods
 * return early when there is nothing to do; otherwise they call Invalidate, change their field and
 * call Render, which redraws the whole canvas. Resize and reading in Serialize go through
 * RemakeCanvas, which swaps the canvas and updates the sizes before it renders. Without a font
 * Render does nothing, so the fields may change while the picture stays as it was.
 */
#include "tarn/gfx/font/ctextsprite.h"

#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/font/cogffontloader.h"
#include "tarn/gfx/font/csystemfontloader.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/xml/cxmlfilesys.h"

namespace tarn
{
namespace
{

// Registers the class during static initialisation, under the same number that GetSpriteType
// answers.
CSpriteTypeRegistrar<CTextSprite> s_textSpriteType(3);

// The field when the node has it.
template <class T> void ReadField(CXmlFileSys* filesys, T& field, const std::string& name)
{
    // A missing child leaves the field untouched, so reading a node without "Text" keeps the
    // sprite's present text.
    if (filesys->HasChild(name))
        filesys->Read(field, name);
}

bool HasPicture(IPixel* image)
{
    return image && !image->IsNull() && !image->IsEmpty();
}

} // namespace

CTextSprite::CTextSprite() {}

CTextSprite::CTextSprite(CFont* font) : myFont(font) {}

CTextSprite::CTextSprite(CFont* font, int w, int h)
    : CSprite(Gfx::NewBuffer(w, h)), myFontRect(0, 0, w, h), myFont(font)
{
}

CTextSprite::CTextSprite(CFont* font, int w, int h, CSprite* backdrop)
    : CSprite(Gfx::NewBuffer(w, h, kDefaultColorKey)), myFontRect(0, 0, w, h), myBackdrop(backdrop),
      myFont(font)
{
    // Resized before Render, which copies the backdrop's picture onto the canvas.
    if (myBackdrop && !myBackdrop->IsEmpty())
        myBackdrop->Resize(w, h);
    Render();
}

CTextSprite::~CTextSprite() {}

bool CTextSprite::IsEmpty() const
{
    return !myFont || CSprite::IsEmpty();
}

void CTextSprite::SetText(const std::string& text)
{
    if (text == myText)
        return;
    // Render returns before its own Invalidate when the sprite is empty, so the change is reported
    // here as well.
    Invalidate();
    myText = text;
    Render();
}

void CTextSprite::Insert(int pos, const std::string& text)
{
    // A position equal to the length is allowed and appends.
    if (text.empty() || pos < 0 || pos > Length())
        return;
    Invalidate();
    myText.insert(static_cast<std::string::size_type>(pos), text);
    Render();
}

void CTextSprite::Append(const std::string& text)
{
    if (text.empty())
        return;
    Invalidate();
    myText += text;
    Render();
}

void CTextSprite::Erase(int pos, int count)
{
    // std::string::erase throws for a position past the end, hence the check; a count that runs
    // over is cut, so Erase(3, 10) on "score" leaves "sco".
    if (pos < 0 || pos > Length() || count <= 0)
        return;
    Invalidate();
    myText.erase(static_cast<std::string::size_type>(pos), static_cast<std::string::size_type>(count));
    Render();
}

void CTextSprite::RemoveLast()
{
    if (myText.empty())
        return;
    Invalidate();
    myText.erase(myText.size() - 1);
    Render();
}

void CTextSprite::SetFont(CFont* font)
{
    // Resetting the unique_ptr to the pointer it already holds would delete the font still in use.
    if (font == myFont.get())
        return;
    // Must come before the reset: with a null font Render returns at once, and this is the only
    // report of the change.
    Invalidate();
    myFont.reset(font);
    Render();
}

void CTextSprite::SetBackdrop(CSprite* sprite)
{
    // As in SetFont, the same pointer must not reach reset, which would delete it.
    if (sprite == myBackdrop.get())
        return;
    Invalidate();
    myBackdrop.reset(sprite);
    if (myBackdrop && !myBackdrop->IsEmpty())
        myBackdrop->Resize(myImageRect.w, myImageRect.h);
    Render();
}

void CTextSprite::Render()
{
    if (IsEmpty())
        return;
    Invalidate();
    // Prefers the base image, because myPixelData may be a faded, rotated or resized picture. On
    // the first render there is no base yet, and the current picture becomes it below.
    IPixel* canvas = myBaseImage ? myBaseImage : myPixelData;
    // A backdrop without a picture (its file was missing) counts as none.
    IPixel* backdrop = myBackdrop ? GetImage(myBackdrop.get()) : nullptr;
    if (HasPicture(backdrop))
        backdrop->Blit(canvas);
    else
        canvas->Fill(canvas->GetImageRect());
    myFont->WriteInRect(canvas, myText, myFontRect, myStartPosition);
    myBaseImage = canvas;
    SetDerivedImage(canvas);
}

void CTextSprite::Resize(int w, int h)
{
    if (w == myImageRect.w && h == myImageRect.h)
        return;
    RemakeCanvas(w, h);
}

void CTextSprite::RemakeCanvas(int w, int h)
{
    // The new canvas is made before the old one goes, so that one that cannot be made leaves the old.
    const CImagePlan plan{w, h, 4LL * w * h};
    // A refusal returns before any member has changed, so canvas, backdrop and rects still match
    // each other. Sizes of 0 or less skip this check.
    if (w > 0 && h > 0 && !MayMake(kCanvas, plan, HeldBytes(true), 0))
        return;
    IPixel* canvas = myBackdrop ? Gfx::NewBuffer(w, h, kDefaultColorKey) : Gfx::NewBuffer(w, h);
    if (!WasMade(kCanvas, plan, canvas))
        return;
    Invalidate();
    // The old pictures go before both pointers are overwritten with the new canvas.
    FreeImages();
    myPixelData = myBaseImage = canvas;
    if (myBackdrop && !myBackdrop->IsEmpty())
        myBackdrop->Resize(w, h);
    // Compares with the old size, so it must run before myImageRect is updated. Going from 120 to
    // 200 wide, a font rect 120 wide becomes 200, while one 100 wide stays 100.
    if (myFontRect.w == myImageRect.w)
        myFontRect.w = w;
    if (myFontRect.h == myImageRect.h)
        myFontRect.h = h;
    myImageRect.w = w;
    myImageRect.h = h;
    Render();
}

void CTextSprite::Serialize(CXmlFileSys* filesys)
{
    // The base class goes first: when reading, it fills myImageRect, from which the canvas is made
    // at the end.
    CSprite::Serialize(filesys);
    if (filesys->IsWriting())
    {
        filesys->Write(myStartPosition, "FontStartPosition");
        filesys->Write(myFontRect, "FontRect");
        filesys->Write(myText, "Text");
        if (myBackdrop)
            filesys->Write(myBackdrop->GetName(), "BackdropFile");
        if (myFont)
            filesys->Write(myFont->GetFileName(), "FontFile");
        return;
    }
    if (!filesys->IsReading())
        return;
    std::string backdropFile, fontFile;
    ReadField(filesys, myStartPosition, "FontStartPosition");
    ReadField(filesys, myFontRect, "FontRect");
    ReadField(filesys, myText, "Text");
    ReadField(filesys, backdropFile, "BackdropFile");
    ReadField(filesys, fontFile, "FontFile");

    // Both are dropped even when the node names no replacement, so an absent "BackdropFile" or
    // "FontFile" means none.
    myBackdrop.reset();
    myFont.reset();
    if (!backdropFile.empty())
        myBackdrop.reset(CSpriteFactory::GetSingletonPtr()->Load(backdropFile));
    if (!fontFile.empty())
    {
        myFont.reset(new CFont);
        if (fontFile == "nothing")
            CSystemFontLoader(myFont.get(), fontFile);
        else
        {
            // The temporary does all its work in its constructor and is gone at the end of the
            // statement.
            COgfFontLoader(myFont.get(), fontFile);
            myFont->SetAlignment(0);
        }
    }
    // A rect too large for a canvas has left the null image in its place (CSprite::Serialize).
    if (FitsBufferBounds(myImageRect))
        RemakeCanvas(myImageRect.w, myImageRect.h);
}

} // namespace tarn
