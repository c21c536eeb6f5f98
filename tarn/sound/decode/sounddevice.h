// The device a decode is for (sounddecoder.h): its rate, its channels and its SDL sample format.
#pragma once

namespace tarn
{

// A device to decode for: its rate, its channels and its SDL sample format (AUDIO_S16LSB, AUDIO_U8, ...).
struct CSoundDevice
{
    int rate = 0;
    int channels = 0;
    unsigned format = 0;
};

} // namespace tarn
