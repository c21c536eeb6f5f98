// What the engine gives SDL_image's readers where they would show memory they never wrote, as bytes
// rewritten before the reader sees them: an icon or cursor whose colour count is shorter than its pixels'
// indices has its palette filled with black, and one of 1 or 4 bits whose count is 0 (all) its count
// written out; a HAM ILBM whose colour map is shorter than its pixels take gets a map of black before its
// own; an XCF's layers and channels get the fields its reader leaves unset (DefineXcfUnsetFields,
// readerfields.h). Each is what the reader shows where its memory holds 0. A 24-bit PCX whose lines are
// longer than its width is stored again with lines of its width, which the reader's planes assume. The
// surface's own corrections after the read are the factory's (loadedsurfacemend.h).
//
//     DefineUnsetPictureValues(bytes); // changes nothing where nothing is unset
//     why = PictureRefusal(bytes, type);
#pragma once

#include <string>

namespace tarn
{

// The bytes rewritten where a reader would leave a value unset in them, in place.
void DefineUnsetPictureValues(std::string& bytes);

// A copy of the bytes so rewritten.
std::string PictureWithUnsetValuesDefined(const std::string& bytes);

} // namespace tarn
