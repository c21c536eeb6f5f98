// SDL 1.2's audio sample formats by name, for the audio task's start-up parameters and log lines:
// "U8" 0x0008, "S8" 0x8008, "U16LSB" 0x0010, "S16LSB" 0x8010, "U16MSB" 0x1010, "S16MSB" 0x9010.
//
//     if (IsAudioFormatName("s16msb", true)) format = AudioFormatFromName("s16msb", true);   // 0x9010
#pragma once

#include <cstdint>
#include <string>

namespace tarn
{

// The name of the code; "" for a code that is not one of the six.
std::string AudioFormatToName(std::uint16_t format);
// With uppercase set the name is upper-cased first.
bool IsAudioFormatName(const std::string& name, bool uppercase);
// The code of a name IsAudioFormatName accepts (0 for any other).
std::uint16_t AudioFormatFromName(const std::string& name, bool uppercase);

} // namespace tarn
