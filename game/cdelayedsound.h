// CDelayedSound: plays a sound file once its delay has passed. A fake thread (CFakeThread) that kills
// itself when its time reaches the delay; the runner deletes it, and its destructor plays the file
// (PlaySoundFile), one delay or a little more after it was made. DeleteWaiting deletes the ones still
// waiting without a sound, when the play that wanted them ends.
//
//     PlayDelayedSound("data/sfx/hit_clap_02.wav", 1000);   // or: new CDelayedSound(file, 1000);
//     CDelayedSound::DeleteWaiting();                        // none of them plays
#pragma once

#include "tarn/tasks/cfakethread.h"

#include <string>

namespace tarn
{

class CDelayedSound : public CFakeThread
{
public:
    CDelayedSound(const std::string& file, unsigned delay);
    ~CDelayedSound() override;

    void Update() override;

    // Deletes every delayed sound that has not played yet, silently.
    static void DeleteWaiting();

private:
    std::string myFile;
    unsigned myDelay; // ms
    bool mySilent;    // deleted before its time: the destructor plays nothing
};

} // namespace tarn
