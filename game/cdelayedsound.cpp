#include "game/cdelayedsound.h"

#include "game/gamesounds.h"

namespace tarn
{

CDelayedSound::CDelayedSound(const std::string& file, unsigned delay) : myFile(file), myDelay(delay)
{
    SetInterval(static_cast<int>(delay));
    Start();
}

CDelayedSound::~CDelayedSound()
{
    PlaySoundFile(myFile);
}

void CDelayedSound::Update()
{
    if (GetTime() >= myDelay)
        Kill();
}

} // namespace tarn
