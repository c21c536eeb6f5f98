/*
 * Fills a font from the first line of a text file, whose fields are parted by semicolons: marker,
 * grid and cell sizes, character count, tint, characters, widths and picture name. ParseLine
 * checks the line before Load fetches the picture, scales it to the grid if needed, sets a rect
 * per listed character and tints the picture if asked. A logged failure returns before the glyphs,
 * picture or metrics are touched; by then just the file name has been set.
 */
#include "tarn/gfx/font/cogffontloader.h"

#include "tarn/gfx/font/cfont.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/utils/file/regularfile.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/string/stringutils.h"

#include <sstream>
#include <vector>

namespace tarn
{
namespace
{

// The largest glyph picture a file may ask for, in each direction.
const long long kMaxPictureSide = 4096;

// A decimal integer as a stream reads it: 0 when there is none.
int ReadNumber(const std::string& field)
{
    // Text after the number is ignored, so "12px" reads as 12. A number too large for an int reads
    // as the nearest int limit, which the caller's range checks have to deal with.
    std::istringstream in(field);
    int value = 0;
    in >> value;
    return value;
}

bool IsDigit(char c, char highest)
{
    return c >= '0' && c <= highest;
}

// The fields of one OGF line, read and checked.
struct OgfLine
{
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int count = 0;
    // In eighths: 8 leaves a colour channel as it is.
    int tint[3] = {8, 8, 8};
    std::string characters;
    std::string widths;
    std::string picture;
};

enum class OgfError
{
    None,
    NotOgf,
    OutOfRange,
    CharCount,
    WidthCount
};

// Fills the line as it goes, so on a count mismatch the caller can log the count and what was
// gathered so far.
OgfError ParseLine(const std::string& text, OgfLine& line)
{
    const std::vector<std::string> fields = Split(";", text);
    if (fields.empty() || fields[0] != "OGF")
        return OgfError::NotOgf;
    if (fields.size() < 8)
        return OgfError::OutOfRange;
    line.columns = ReadNumber(fields[1]);
    line.rows = ReadNumber(fields[2]);
    line.cellWidth = ReadNumber(fields[3]);
    line.cellHeight = ReadNumber(fields[4]);
    line.count = ReadNumber(fields[5]);
    const std::string& tint = fields[6];
    // The products are formed in long long because two large ints could overflow before the
    // comparison. Passing this check also bounds the grid size Load computes in int to 4096 a
    // side.
    if (line.columns <= 0 || line.rows <= 0 || line.cellWidth <= 0 || line.cellHeight <= 0 ||
        line.count <= 0 || static_cast<long long>(line.columns) * line.cellWidth > kMaxPictureSide ||
        static_cast<long long>(line.rows) * line.cellHeight > kMaxPictureSide || tint.size() < 3)
        return OgfError::OutOfRange;
    for (int i = 0; i < 3; ++i)
    {
        if (!IsDigit(tint[i], '8'))
            return OgfError::OutOfRange;
        line.tint[i] = tint[i] - '0';
    }

    // A ";" among the characters split the list: put it back while the list is short.
    std::vector<std::string>::size_type next = 7;
    line.characters = fields[next++];
    // With a count of 3 and the characters a;b, the fields "a" and "b" join to "a;b" again. A list
    // that overshoots the count fails the next check.
    while (static_cast<long long>(line.characters.size()) < line.count && next < fields.size())
        line.characters += ";" + fields[next++];
    if (static_cast<long long>(line.characters.size()) != line.count)
        return OgfError::CharCount;
    if (next >= fields.size())
        return OgfError::OutOfRange;
    line.widths = fields[next++];
    if (static_cast<long long>(line.widths.size()) != 2LL * line.count)
        return OgfError::WidthCount;
    if (next >= fields.size())
        return OgfError::OutOfRange;
    line.picture = fields[next];
    // Load turns these into numbers by subtracting '0' with no check of its own.
    for (char c : line.widths)
        if (!IsDigit(c, '9'))
            return OgfError::OutOfRange;
    return OgfError::None;
}

} // namespace

COgfFontLoader::COgfFontLoader(CFont* font, const std::string& file)
{
    Load(font, file);
}

void COgfFontLoader::Load(CFont* font, const std::string& file)
{
    if (!font)
        return;
    font->SetFileName(file);

    std::string bytes;
    const bool read = PosixReadRegularFile(file, bytes, kLargestFile) == ReadResult::Ok;
    std::string text = bytes.substr(0, bytes.find('\n'));
    // With CR LF line ends, the carriage return would otherwise stick to the last field, such as
    // the picture name.
    if (!text.empty() && text[text.size() - 1] == '\r')
        text.erase(text.size() - 1);
    if (!read || text.empty())
    {
        *GetLogger() << "Could not open ogf file: " << file << " for loading" << std::endl;
        return;
    }

    OgfLine line;
    switch (ParseLine(text, line))
    {
    case OgfError::None:
        break;
    case OgfError::NotOgf:
        *GetLogger() << file << " is probably not a ogf file" << std::endl;
        return;
    case OgfError::OutOfRange:
        *GetLogger() << file << "Error, the ogf file has a field out of range" << std::endl;
        return;
    case OgfError::CharCount:
        *GetLogger() << file << "Error, the char count (" << line.count << ") and numbers of charachters ("
                     << line.characters.size() << ") don't match" << std::endl;
        return;
    case OgfError::WidthCount:
        *GetLogger() << file << " Error, the number of character width's ( " << line.widths.size()
                     << ") doesn't match the number of characters (" << line.count << ") times two"
                     << std::endl;
        return;
    }

    IPixel* picture = Gfx::LoadImage(line.picture, kDefaultColorKey);
    if (!picture || picture->IsEmpty())
    {
        GetLogger()->Warning() << "Could not load image" << line.picture << std::endl;
        // An empty picture is still an object that has to be given back.
        if (picture)
            Gfx::FreeImage(picture);
        return;
    }
    const int gridWidth = line.columns * line.cellWidth, gridHeight = line.rows * line.cellHeight;
    if (picture->GetWidth() != gridWidth || picture->GetHeight() != gridHeight)
    {
        IPixel* scaled = picture->Resize(gridWidth, gridHeight);
        Gfx::FreeImage(picture);
        picture = scaled;
    }

    // Cell k of the list stands at column k mod columns, row k div columns; each glyph starts at the
    // left edge of its cell, its width in 64ths of the cell pitch.
    const int pitchX = picture->GetWidth() / line.columns, pitchY = picture->GetHeight() / line.rows;
    int x = 0, y = 0;
    for (int k = 0; k < line.count; ++k)
    {
        // The digits "32" with a pitch of 16 give 32 * 16 / 64 = 8 pixels; "64" fills the cell.
        const int w = (line.widths[2 * k] - '0') * 10 + (line.widths[2 * k + 1] - '0');
        // A character listed twice ends with its last rect; one not listed keeps the rect the font
        // already had.
        font->SetCharRect(static_cast<unsigned char>(line.characters[k]),
                          CRect(x, y, w * pitchX / 64, line.cellHeight));
        x += pitchX;
        if ((k + 1) % line.columns == 0)
        {
            x = 0;
            y += pitchY;
        }
    }

    // Three eights mean factors of 1, so the copy and the scaling are skipped. A digit of 4 gives
    // a factor of 0.5.
    if (line.tint[0] != 8 || line.tint[1] != 8 || line.tint[2] != 8)
    {
        const double factor[3] = {line.tint[0] / 8.0, line.tint[1] / 8.0, line.tint[2] / 8.0};
        *GetLogger() << "Red: " << factor[0] << "Green: " << factor[1] << "Blue: " << factor[2] << std::endl;
        // The texture manager hands one surface to every image of the file: tint a copy of our own.
        IPixel* own = picture->Clone();
        Gfx::FreeImage(picture);
        picture = own;
        picture->ScaleColors(factor);
    }

    // From here the font owns the picture and has freed the one it held before, so this method
    // must not free it.
    font->SetImage(picture);
    font->SetSpacing(0);
    font->SetLineHeight(line.cellHeight);
    font->SetSpaceWidth(font->GetCharRect(' ').w);
}

} // namespace tarn
