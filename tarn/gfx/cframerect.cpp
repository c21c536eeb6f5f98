/*
 * Shows one rectangle of a sprite's picture and reports when its time is up. A wrapped frame adds
 * its own action and then controls the timing, and it is saved and loaded recursively as a nested
 * element.
 */
#include "tarn/gfx/cframerect.h"

#include "tarn/gfx/cframefactory.h"
#include "tarn/gfx/csprite.h"
#include "tarn/utils/xml/cxmlfilesys.h"

namespace tarn
{

// The id matches GetType(), whose name is written to XML and mapped back to this id by ReadFrame.
static CFrameRegistrar<CFrameRect> s_registerFrameRect(0);

CFrameRect::CFrameRect() : myRect(0, 0, 0, 0), myLength(0) {}

CFrameRect::CFrameRect(IFrame* wrapped) : myRect(0, 0, 0, 0), myLength(0), myWrapped(wrapped) {}

CFrameRect::CFrameRect(IFrame* wrapped, types::ticks length, const CRect& rect)
    : myRect(rect), myLength(length), myWrapped(wrapped)
{
}

CFrameRect::CFrameRect(types::ticks length, const CRect& rect) : myRect(rect), myLength(length) {}

CFrameRect::~CFrameRect() {}

bool CFrameRect::Update(CSprite* sprite, types::ticks elapsed)
{
    if (sprite)
        sprite->SetImageRect(myRect);
    if (myWrapped)
        return myWrapped->Update(sprite, elapsed);
    // The elapsed time counts from the animation's last update, not from the frame's start; a
    // length of 0 is done at once.
    return elapsed >= myLength;
}

types::ticks CFrameRect::GetNextDelay() const
{
    return myWrapped ? myWrapped->GetNextDelay() : GetLength();
}

types::ticks CFrameRect::GetLength() const
{
    // With a wrapped frame myLength has no effect on playing, though it is still written and read.
    return myWrapped ? myWrapped->GetLength() : myLength;
}

void CFrameRect::Serialize(CXmlFileSys* filesys)
{
    if (filesys->IsWriting())
    {
        // ReadFrame returns null for a node without this attribute, so each frame, wrapped ones
        // included, writes its own.
        filesys->AddAttribute("type", GetFrameTypeName(GetType()));
        filesys->SetLine(__LINE__);
        filesys->SetFile(__FILE__);
        filesys->Write(myRect, "Rect");
        filesys->SetLine(__LINE__);
        filesys->Write(myLength, "FrameLength");
        if (myWrapped)
        {
            filesys->StartNode("Wrapped");
            myWrapped->Serialize(filesys);
            filesys->EndNode("Wrapped");
        }
        return;
    }
    if (!filesys->IsReading())
        return;
    filesys->SetLine(__LINE__);
    filesys->SetFile(__FILE__);
    if (filesys->HasChild("Rect"))
        filesys->Read(myRect, "Rect");
    filesys->SetLine(__LINE__);
    if (filesys->HasChild("FrameLength"))
        filesys->Read(myLength, "FrameLength");
    filesys->SetLine(__LINE__);
    if (filesys->HasChild("Wrapped"))
    {
        IFrame* wrapped = ReadFrame(filesys->FindChild("Wrapped"));
        // A wrapped node that cannot be read leaves the present wrapped frame in place.
        if (wrapped)
            myWrapped.reset(wrapped);
    }
}

} // namespace tarn
