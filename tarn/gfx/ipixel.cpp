#include "tarn/gfx/ipixel.h"

namespace tarn
{

void IPixel::SetParam(int, const CAnyContainer&) {}

bool IPixel::Save(const std::string&)
{
    return false;
}

std::string IPixel::GetFileName() const
{
    return "";
}

void IPixel::AddDirtyRect(const CRect&) {}

} // namespace tarn
