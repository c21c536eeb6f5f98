/*
 * Turns a step of an animation into one console command. The file name is set by Serialize alone,
 * as neither constructor takes one, so a frame that has not been read yet plays nothing.
 */
#include "tarn/gfx/cframesound.h"

#include "tarn/gfx/cframefactory.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/rootconsole.h"
#include "tarn/utils/xml/cxmlfilesys.h"

namespace tarn
{

static CFrameRegistrar<CFrameSound> s_registerFrameSound(1);

CFrameSound::CFrameSound() {}

CFrameSound::CFrameSound(IFrame* wrapped) : myWrapped(wrapped) {}

CFrameSound::~CFrameSound() {}

bool CFrameSound::Update(CSprite*, types::ticks)
{
    // Every path answers true, with a sound, without one and without a console, so a sound that
    // cannot play does not hold the animation up.
    if (mySoundFile.empty() || mySoundFile.find('"') != std::string::npos)
        return true;
    if (CConsole* root = GetRootConsole())
        root->ExecuteLine("Audio::PlayEffect( \"" + mySoundFile + "\" );", false);
    return true;
}

types::ticks CFrameSound::GetNextDelay() const
{
    return myWrapped ? myWrapped->GetNextDelay() : GetLength();
}

types::ticks CFrameSound::GetLength() const
{
    return myWrapped ? myWrapped->GetLength() : 0;
}

void CFrameSound::Serialize(CXmlFileSys* filesys)
{
    if (filesys->IsWriting())
    {
        filesys->AddAttribute("type", GetFrameTypeName(GetType()));
        filesys->AddAttribute("sound_file", mySoundFile);
    }
    else if (filesys->IsReading() && filesys->GetCurrentNode()->HasAttribute("sound_file"))
    {
        // Without the attribute this is skipped and the name stays as it was.
        mySoundFile = filesys->GetCurrentNode()->GetAttribute("sound_file").ToString();
    }
}

} // namespace tarn
