// CDelayedSound: plays a sound file once its delay has passed. A fake thread (CFakeThread) that kills
// itself when its time reaches the delay; the runner deletes it, and its destructor plays the file
// (PlaySoundFile), one delay or a little more after it was made.
//
//     PlayDelayedSound("data/sfx/hit_clap_02.wav", 1000);   // or: new CDelayedSound(file, 1000);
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

private:
    std::string myFile;
    unsigned myDelay; // ms
};

} // namespace tarn
