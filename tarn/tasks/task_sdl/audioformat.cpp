/*
 * Converts between sample format codes and their names through one table, so both directions
 * agree. The test of a name and its conversion share one search, FindName.
 */
#include "tarn/tasks/task_sdl/audioformat.h"

#include "tarn/utils/string/stringutils.h"

#include <SDL_audio.h>

namespace tarn
{

namespace
{

struct CAudioFormatName
{
    const char* name;
    std::uint16_t code;
};

const CAudioFormatName kFormats[] = {
    {"U8", AUDIO_U8},         {"S8", AUDIO_S8},         {"U16LSB", AUDIO_U16LSB},
    {"S16LSB", AUDIO_S16LSB}, {"U16MSB", AUDIO_U16MSB}, {"S16MSB", AUDIO_S16MSB},
};

const CAudioFormatName* FindName(const std::string& name, bool uppercase)
{
    // Only the caller's text changes case, so the table's names must stay in capitals: "s16msb"
    // matches with uppercase set and finds nothing without it.
    const std::string wanted = uppercase ? Uppercase(name) : name;
    for (const CAudioFormatName& row : kFormats)
        if (wanted == row.name)
            return &row;
    return nullptr;
}

} // namespace

std::string AudioFormatToName(std::uint16_t format)
{
    for (const CAudioFormatName& row : kFormats)
        if (format == row.code)
            return row.name;
    return std::string();
}

bool IsAudioFormatName(const std::string& name, bool uppercase)
{
    return FindName(name, uppercase) != nullptr;
}

std::uint16_t AudioFormatFromName(const std::string& name, bool uppercase)
{
    const CAudioFormatName* row = FindName(name, uppercase);
    // No row has the code 0, so it cannot be taken for a format.
    return row ? row->code : 0;
}

} // namespace tarn
