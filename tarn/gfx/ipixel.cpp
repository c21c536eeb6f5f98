/*
 * Default answers for an image with nothing to offer: zero plans, empty texts, a failed save and
 * ignored settings, until a back end overrides them.
 */
#include "tarn/gfx/ipixel.h"

namespace tarn
{

CImagePlan IPixel::PlanResize(int, int)
{
    return CImagePlan{0, 0, 0};
}

CImagePlan IPixel::PlanRotate(float)
{
    return CImagePlan{0, 0, 0};
}

std::string IPixel::GetFailure() const
{
    return "";
}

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
