/*
 * Steps through a list of frames as animation time passes. Update performs the current frame,
 * decides whether to move on, and records the time from which GetNextUpdateTime works out the next
 * call. The caller passes the returned index back in, and a differing index is taken as a jump.
 */
#include "tarn/gfx/canimation.h"

#include "tarn/gfx/canimatedsprite.h"
#include "tarn/gfx/cframefactory.h"
#include "tarn/gfx/iframe.h"
#include "tarn/utils/xml/cxmlfilesys.h"

#include <algorithm>

namespace tarn
{

CAnimation::CAnimation() : myCurrentFrame(0), myFrameStart(0), myLastUpdate(0), myLoop(true) {}

CAnimation::~CAnimation() {}

int CAnimation::Update(CSprite* sprite, int frame, types::ticks time)
{
    const int count = GetFrameCount();
    if (count == 0)
        return frame;
    // The sprite accepts any index through SetCurrentFrame, so with 4 frames -3 becomes 0 and 9
    // becomes 3.
    frame = std::min(std::max(frame, 0), count - 1);

    // The sprite moved to another frame since the last call (a new selection, for instance).
    if (frame != myCurrentFrame)
    {
        myFrameStart = time;
        myCurrentFrame = frame;
    }

    IFrame* current = myFrames[myCurrentFrame].get();
    const bool done = current->Update(sprite, time - myLastUpdate);
    // The frame sees only the time since the last update, so its total is checked here too. For a
    // 100 ms picture frame updated at 60 and 120, both steps are 60, yet 120 since its start moves
    // it on.
    if (!done && time - myFrameStart < current->GetLength())
    {
        myLastUpdate = time;
        return myCurrentFrame;
    }

    // One call moves at most one frame, however late it comes.
    if (myCurrentFrame + 1 < count)
        ++myCurrentFrame;
    else if (myLoop)
        myCurrentFrame = 0;
    else if (sprite && sprite->GetSpriteType() == 4)
        static_cast<CAnimatedSprite*>(sprite)->Stop();

    myFrameStart = time;
    myLastUpdate = time;
    return myCurrentFrame;
}

types::ticks CAnimation::GetNextUpdateTime() const
{
    if (myFrames.empty())
        return myLastUpdate;
    // myCurrentFrame stays within the list: Update clamps every index it takes.
    return myFrames[myCurrentFrame]->GetNextDelay() + myLastUpdate;
}

void CAnimation::Serialize(CXmlFileSys* filesys)
{
    CXmlNode* node = filesys->GetCurrentNode();
    if (filesys->IsWriting())
    {
        filesys->AddAttribute("name", myName);
        filesys->AddAttribute("loop", myLoop);
        for (const std::unique_ptr<IFrame>& frame : myFrames)
        {
            filesys->StartNode("Frame");
            frame->Serialize(filesys);
            filesys->EndNode("Frame");
        }
        return;
    }
    if (!filesys->IsReading() || !node)
        return;
    if (node->HasAttribute("name"))
        myName = node->GetAttribute("name").ToString();
    if (node->HasAttribute("loop"))
        myLoop = CAnyContainerCast<bool>(node->GetAttribute("loop"));
    // Children that yield no frame are skipped, so the list holds no null entry for Update to
    // dereference.
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        CXmlNode* child = node->GetChild(i);
        IFrame* frame = child->GetName() == "Frame" ? ReadFrame(child) : nullptr;
        if (frame)
            myFrames.emplace_back(frame);
    }
}

} // namespace tarn
