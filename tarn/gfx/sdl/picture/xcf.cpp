#include "tarn/gfx/sdl/picture/picturereaders.h"

#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/gfx/sdl/picture/readerbytes.h"
#include "tarn/gfx/sdl/picture/xcfwalk.h"

#include <cstdint>
#include <vector>

namespace tarn
{

namespace
{

// SDL_image's magic for the reader.
bool IsXcf(const std::string& b)
{
    return HasText(b, 0, "gimp xcf ");
}

// The canvas after the 14-byte signature, 32 bits each. The reader reads into a second surface of the
// canvas's size beside its result, freed before the conversion. Why it cannot be read within the load
// bound beside a file of that many bytes, or "".
std::string XcfSizeRefusal(const std::string& b, std::int64_t fileBytes)
{
    if (!Has(b, 14, 8))
        return "";
    const std::int64_t w = std::int64_t(Be(b, 14, 4));
    const std::int64_t h = std::int64_t(Be(b, 18, 4));
    const bool sized = w <= kWidestPicture && h <= kTallestPicture;
    return SizeRefusal("XCF", w, h, 4, fileBytes + (sized ? w * h * 4 : 0));
}

std::string XcfFits(const std::string& b)
{
    return XcfSizeRefusal(b, HeldBytes(b));
}

// The mend's copies of the layers and channels that lack a field.

// A property of that id, its length and data.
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

// Why the file given the fields its reader leaves unset would be past the load bound, or "". walk: of
// these bytes, walked.
std::string XcfCopiesRefusal(const std::string& bytes, const CXcfWalk& walk)
{
    std::uint64_t copied = 0;
    XcfCopies(bytes, walk, copied);
    return GrownRefusal(bytes, copied);
}

// An XCF given values for the fields SDL_image's reader leaves unset, in place: each layer without
// offsets is given offsets (0, 0), without a visible property a visible one (as a new layer is); each
// channel without them an opacity of 0, black and invisible (what the reader shows where its memory
// holds 0). Each layer or channel that lacks one is copied once, as the reader reads it, with them, to
// the end of the file, and every entry naming it pointed there. Nothing changes where none lacks one,
// where the check refuses the file, or where the copies would take it past the load bound (its check
// then refuses it).
void DefineXcfUnsetFields(std::string& bytes)
{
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

// What the reader cannot finish, then what its mend could not hold.
std::string XcfContentRefusal(const std::string& b)
{
    CXcfWalk walk(b);
    const std::string why = walk.Refusal();
    return why.empty() ? XcfCopiesRefusal(b, walk) : why;
}

} // namespace

const PictureReader kXcfReader = {"XCF", IsXcf, XcfFits, XcfContentRefusal, DefineXcfUnsetFields, nullptr};

} // namespace tarn
