/*
 * Lays out two sprites as a bar from two rectangles and a value. Serialize reads these and loads
 * both parts, and MoveTo changes the rectangles; both then end in UpdateLayout, which places the
 * parts. Either part may be absent, so each use tests its pointer.
 */
#include "tarn/gfx/cslidersprite.h"

#include "tarn/gfx/cspritefactory.h"
#include "tarn/utils/xml/cxmlfilesys.h"

namespace tarn
{

static CSpriteTypeRegistrar<CSliderSprite> s_registerSliderSprite(5);

CSliderSprite::CSliderSprite() : myValue(1.0f) {}

CSliderSprite::~CSliderSprite()
{
    // Frees the fill before the track; left to the members' own destruction the order would be the
    // reverse of their declaration.
    myTopSprite.reset();
    myBottomSprite.reset();
}

void CSliderSprite::UpdateLayout()
{
    if (myTopSprite)
    {
        CRect fill = myTopRect;
        // Cut toward zero: a width of 200 at 0.25 gives 50, and 15 at 0.5 gives 7. myTopRect keeps
        // the full width for the next layout.
        fill.w = static_cast<int>(static_cast<float>(myTopRect.w) * myValue);
        myTopSprite->SetRect(fill);
    }
    if (myBottomSprite)
        myBottomSprite->SetRect(myBottomRect);
}

void CSliderSprite::MoveTo(int x, int y)
{
    // The offset is taken before the bottom rect changes: with corners at (5, 5) and (10, 10), a
    // move to (50, 60) puts the fill at (55, 65).
    const int dx = myTopRect.x - myBottomRect.x;
    const int dy = myTopRect.y - myBottomRect.y;
    if (myBottomSprite)
    {
        myBottomRect.x = x;
        myBottomRect.y = y;
    }
    if (myTopSprite)
    {
        myTopRect.x = myBottomRect.x + dx;
        myTopRect.y = myBottomRect.y + dy;
    }
    UpdateLayout();
}

void CSliderSprite::SetZ(int z)
{
    if (myBottomSprite)
        myBottomSprite->SetZ(z);
    // A smaller Z is drawn later, so the fill lands on top of the track.
    if (myTopSprite)
        myTopSprite->SetZ(z - 1);
}

void CSliderSprite::PlayAnimation(const std::string& name)
{
    if (myBottomSprite)
        myBottomSprite->PlayAnimation(name);
    if (myTopSprite)
        myTopSprite->PlayAnimation(name);
}

void CSliderSprite::Serialize(CXmlFileSys* filesys)
{
    if (filesys->IsWriting())
    {
        // The type lets the file read back as a slider.
        filesys->AddAttribute("type", GetSpriteTypeName(GetSpriteType()));
        filesys->SetLine(__LINE__);
        filesys->SetFile(__FILE__);
        filesys->Write(myBottomRect, "BottomRect");
        filesys->SetLine(__LINE__);
        filesys->Write(myTopRect, "TopRect");
        filesys->SetLine(__LINE__);
        filesys->Write(myTopSprite ? myTopSprite->GetName() : std::string(), "TopSprite");
        filesys->SetLine(__LINE__);
        filesys->Write(myBottomSprite ? myBottomSprite->GetName() : std::string(), "BottomSprite");
        filesys->SetLine(__LINE__);
        filesys->Write(myValue, "Value");
        return;
    }
    if (!filesys->IsReading())
        return;

    std::string top;
    std::string bottom;
    filesys->SetLine(__LINE__);
    filesys->SetFile(__FILE__);
    if (filesys->HasChild("BottomRect"))
        filesys->Read(myBottomRect, "BottomRect");
    filesys->SetLine(__LINE__);
    if (filesys->HasChild("TopRect"))
        filesys->Read(myTopRect, "TopRect");
    filesys->SetLine(__LINE__);
    if (filesys->HasChild("TopSprite"))
        filesys->Read(top, "TopSprite");
    filesys->SetLine(__LINE__);
    if (filesys->HasChild("BottomSprite"))
        filesys->Read(bottom, "BottomSprite");
    filesys->SetLine(__LINE__);
    if (filesys->HasChild("Value"))
        filesys->Read(myValue, "Value");

    // The old parts are freed first, because reset(Load(...)) alone would load the new part while
    // the old one still exists.
    myTopSprite.reset();
    myBottomSprite.reset();
    myTopSprite.reset(CSpriteFactory::GetSingletonPtr()->Load(top));
    myBottomSprite.reset(CSpriteFactory::GetSingletonPtr()->Load(bottom));
    if (myBottomSprite)
        myBottomSprite->SetRect(myBottomRect);
    UpdateLayout();
}

} // namespace tarn
