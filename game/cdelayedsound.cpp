/*
 * The destructor plays the file, so ending the thread is what triggers the sound, and mySilent is
 * the one way to delete it unheard.
 */
#include "game/cdelayedsound.h"

#include "game/gamesounds.h"

#include <vector>

namespace tarn
{

CDelayedSound::CDelayedSound(const std::string& file, unsigned delay)
    : myFile(file), myDelay(delay), mySilent(false)
{
    SetInterval(static_cast<int>(delay));
    Start();
}

CDelayedSound::~CDelayedSound()
{
    if (!mySilent)
        PlaySoundFile(myFile);
}

void CDelayedSound::Update()
{
    if (GetTime() >= myDelay)
        Kill();
}

void CDelayedSound::DeleteWaiting()
{
    // Picked out first: each deletion changes the list of fake threads.
    std::vector<CDelayedSound*> waiting;
    if (!IsListNull())
        for (CFakeThread* thread : GetList())
            if (CDelayedSound* sound = dynamic_cast<CDelayedSound*>(thread))
                waiting.push_back(sound);
    for (CDelayedSound* sound : waiting)
    {
        // Must be set before the delete, because the destructor reads it.
        sound->mySilent = true;
        delete sound;
    }
}

} // namespace tarn
