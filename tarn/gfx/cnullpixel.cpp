/*
 * Answers each image-making call on the null image with one shared static object, so callers get a
 * usable pointer, never nullptr.
 */
#include "tarn/gfx/cnullpixel.h"

namespace tarn
{

IPixel* CNullPixel::Resize(int, int)
{
    return GetNullPixel();
}

IPixel* CNullPixel::Rotate(float)
{
    return GetNullPixel();
}

IPixel* CNullPixel::WithAlpha(unsigned char)
{
    return GetNullPixel();
}

IPixel* CNullPixel::Clone()
{
    return GetNullPixel();
}

IPixel* GetNullPixel()
{
    static CNullPixel nullPixel;
    return &nullPixel;
}

} // namespace tarn
