/*
 * Packs the text rows of a cursor picture into SDL's data and mask planes, then reads the hot spot
 * from the last line.
 */
#include "tarn/tasks/task_sdl/cursorpictures.h"

#include <cstdio>
#include <cstring>

namespace tarn
{

bool PackCursorPicture(const char* const* picture, CCursorBits& bits)
{
    // Zero in both planes is transparent, so other characters and the rest of a short row need no
    // step.
    std::memset(&bits, 0, sizeof(bits));
    const int firstRow = 4;
    for (int y = 0; y < 32; ++y)
    {
        const char* row = picture[firstRow + y];
        for (int x = 0; x < 32 && row[x] != '\0'; ++x)
        {
            // For x = 10, y = 2 this gives byte 9 and bit 0x20.
            const int byte = y * 4 + x / 8;
            const unsigned char bit = static_cast<unsigned char>(0x80 >> (x % 8));
            if (row[x] == 'X')
            {
                bits.data[byte] |= bit;
                bits.mask[byte] |= bit;
            }
            else if (row[x] == '.')
            {
                bits.mask[byte] |= bit;
            }
        }
    }
    return std::sscanf(picture[kCursorPictureLines - 1], "%d,%d", &bits.hotX, &bits.hotY) == 2;
}

} // namespace tarn
