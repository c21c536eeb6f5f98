// The built-in cursor pictures of the event task, kinds 1 to 9, each in a 37-line text form:
//
//     "    32    32        3            1"       width, height, colours, characters per pixel
//     "X c #000000"  ". c #ffffff"  "  c None"   the legend (fixed: only the lines below are read)
//     32 rows of 32 characters, top row first    'X' black, '.' white, anything else transparent
//     "x,y"                                      the hot spot
//
// PackCursorPicture turns the rows into SDL's two bit planes (four bytes a row, leftmost pixel in the
// most significant bit): 'X' sets data and mask, '.' the mask only.
#pragma once

namespace tarn
{

const int kCursorPictureLines = 37;
// Bytes in one bit plane of a 32 x 32 cursor.
const int kCursorPlaneBytes = 128;

// The picture of a cursor kind; null for kind 0 (no picture) and kinds outside 1 to 9.
const char* const* GetCursorPicture(int kind);

struct CCursorBits
{
    unsigned char data[kCursorPlaneBytes];
    unsigned char mask[kCursorPlaneBytes];
    int hotX;
    int hotY;
};

// Fills bits from lines 5 to 37 of the picture; false when the hot spot line does not read as "x,y".
bool PackCursorPicture(const char* const* picture, CCursorBits& bits);

} // namespace tarn
