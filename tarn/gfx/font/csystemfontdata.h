// The built-in 8 x 15 font's picture as run-length text of printable characters (32 to 126), made by
// tools/make-system-font. PrintableToNumbers turns it into run lengths: the first counts the
// transparent pixels at the start of the 1789 x 15 picture, every later run r gives r + 1 pixels of the
// other colour, row by row. The text lives in a function-local static, safe to reach at start-up.
#pragma once

#include <string>

namespace tarn
{

const std::string& GetSystemFontData();

} // namespace tarn
