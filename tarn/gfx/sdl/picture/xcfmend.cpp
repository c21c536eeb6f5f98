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

// A layer or channel as the reader reads it, given the fields it lacks, "" where it lacks none: its
// header without its name (which the reader does not show), the values given, the properties the reader
// reads in turn (the ones it skips left out, but a channel's selection, which it marks), the end
// property, and the fields after it.
std::string XcfCopy(const std::string& bytes, const CXcfWalk::Record& r)
{
    const std::string defaults = XcfDefaults(r);
    if (defaults.empty())
        return defaults;
    std::string copy = bytes.substr(r.start, r.channel ? 8 : 12) + Be32Bytes(0) + defaults;
    for (const auto& read : r.read)
        copy.append(bytes, read.first, read.second - read.first);
    if (r.channel && r.ids.count(4))
        copy += XcfProperty(4, "");
    return copy + XcfProperty(0, "") + bytes.substr(r.tail, r.end - r.tail);
}

// Each record's copy, "" for one that lacks nothing, and their bytes.
std::vector<std::string> XcfCopies(const std::string& bytes, const CXcfWalk& walk, std::uint64_t& copied)
{
    std::vector<std::string> copies;
    copied = 0;
    for (const CXcfWalk::Record& r : walk.Records())
    {
        copies.push_back(XcfCopy(bytes, r));
        copied += copies.back().size();
    }
    return copies;
}

// Why the file with that many bytes of copies more is past the load bound, or "" (also where the file
// itself is, which its size check says).
std::string GrownRefusal(const std::string& bytes, std::uint64_t copied)
{
    if (copied == 0 || !XcfSizeRefusal(bytes, HeldBytes(bytes)).empty())
        return "";
    const std::string why = XcfSizeRefusal(bytes, std::int64_t(bytes.size() + copied));
    return why.empty() ? why
                       : "XCF whose layers and channels given the fields its reader leaves unset take " +
                             std::to_string(copied) + " bytes more: " + why;
}

} // namespace

std::string XcfCopiesRefusal(const std::string& bytes, const CXcfWalk& walk)
{
    std::uint64_t copied = 0;
    XcfCopies(bytes, walk, copied);
    return GrownRefusal(bytes, copied);
}

void DefineXcfUnsetFields(std::string& bytes)
{
    if (!HasText(bytes, 0, "gimp xcf "))
        return;
    // Only a file the check passes is given its defaults: the copies go past the end, where a cut
    // file's reads would find them in place of what the file does not hold. One whose copies would take
    // it past the load bound stays as it is, and its check refuses it.
    CXcfWalk walk(bytes);
    if (!walk.Refusal().empty())
        return;
    std::uint64_t copied = 0;
    const std::vector<std::string> copies = XcfCopies(bytes, walk, copied);
    if (copied == 0 || !GrownRefusal(bytes, copied).empty())
        return;
    bytes.reserve(bytes.size() + copied);
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        if (copies[i].empty())
            continue;
        const std::string at = Be32Bytes(std::uint32_t(bytes.size()));
        for (std::uint64_t slot : walk.Records()[i].slots)
            bytes.replace(slot, 4, at);
        bytes += copies[i];
    }
}

} // namespace tarn
