#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerfields.h"
#include "tarn/gfx/sdl/picture/xcfwalk.h"

#include <cstdint>

namespace tarn
{

namespace
{

std::string XcfProperty(std::uint32_t id, const std::string& data)
{
    return Be32Bytes(id) + Be32Bytes(std::uint32_t(data.size())) + data;
}

// The properties a layer or channel lacks, of the values given where the reader would leave them unset.
std::string XcfDefaults(const CXcfWalk::Record& r)
{
    const auto lacks = [&](std::uint32_t id) { return r.ids.count(id) == 0; };
    std::string defaults;
    if (!r.channel && lacks(15))
        defaults += XcfProperty(15, std::string(8, '\0'));
    if (r.channel && lacks(6))
        defaults += XcfProperty(6, std::string(4, '\0'));
    if (r.channel && lacks(16))
        defaults += XcfProperty(16, std::string(3, '\0'));
    // A layer is shown, as an image editor shows a new one; a channel hidden.
    if (lacks(8))
        defaults += XcfProperty(8, Be32Bytes(r.channel ? 0 : 1));
    return defaults;
}

} // namespace

std::string XcfWithUnsetFieldsDefined(const std::string& bytes)
{
    if (!HasText(bytes, 0, "gimp xcf "))
        return bytes;
    // Only a file the check passes is given its defaults: the copies go past the end, where a cut
    // file's reads would find them in place of what the file does not hold.
    CXcfWalk walk(bytes);
    if (!walk.Refusal().empty())
        return bytes;
    std::string out = bytes;
    for (const CXcfWalk::Record& r : walk.Records())
    {
        const std::string defaults = XcfDefaults(r);
        // A property list that seeks back is read elsewhere from a copy; the reader takes offsets as ints.
        if (defaults.empty() || !r.contiguous || out.size() > std::uint64_t(INT32_MAX) - bytes.size())
            continue;
        const std::uint32_t at = std::uint32_t(out.size());
        out += bytes.substr(r.start, r.nameEnd - r.start) + defaults +
               bytes.substr(r.nameEnd, r.end - r.nameEnd);
        out.replace(r.slot, 4, Be32Bytes(at));
    }
    return out;
}

} // namespace tarn
