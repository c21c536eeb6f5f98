#include "tarn/tasks/task_debug/clotsatextsprite.h"

#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/tasks/task_debug/ilotsatextsource.h"

namespace tarn
{

namespace
{

// A transparent buffer, or the null image for a size of 0 or less.
IPixel* NewPicture(int w, int h)
{
    if (w <= 0 || h <= 0)
        return GetNullPixel();
    return Gfx::NewBuffer(w, h);
}

bool CanDrawInto(const IPixel* image)
{
    return image && !image->IsNull();
}

} // namespace

CLotsaTextSprite::CLotsaTextSprite(int w, int h) : CSprite(NewPicture(w, h)), mySource(nullptr)
{
    SetInterval(100);
    Start();
}

CLotsaTextSprite::~CLotsaTextSprite() = default;

CRect CLotsaTextSprite::GetViewRect() const
{
    const int top = mySource ? mySource->GetContentHeight() - myImageRect.h : -myImageRect.h;
    return CRect(0, top, myImageRect.w, myImageRect.h);
}

void CLotsaTextSprite::Resize(int w, int h)
{
    if (w <= 0 || h <= 0)
        w = h = 0;
    if (w == myImageRect.w && h == myImageRect.h)
        return;
    // The new picture is made before the old one goes, so that one that cannot be made leaves the old.
    const CImagePlan plan{w, h, 4LL * w * h};
    if (w > 0 && !MayMake(kCanvas, plan, HeldBytes(true), 0))
        return;
    IPixel* image = NewPicture(w, h);
    if (!WasMade(kCanvas, plan, image))
        return;
    Invalidate();
    FreeImages();
    myPixelData = myBaseImage = image;
    if (myBackgroundUsage)
    {
        if (image->IsNull())
            FreeOwned(myBackground);
        else
            RemakeBackground(image->GetWidth(), image->GetHeight());
    }
    myImageRect.w = image->GetWidth();
    myImageRect.h = image->GetHeight();
    if (mySource && CanDrawInto(image))
        mySource->Draw(image, GetViewRect(), true);
}

void CLotsaTextSprite::Update()
{
    if (mySource && CanDrawInto(myPixelData) && mySource->Draw(myPixelData, GetViewRect(), false))
        Invalidate();
}

} // namespace tarn
