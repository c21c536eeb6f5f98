// CNullPixel: the null image, which stands in wherever an operation has no image to give. It draws
// nothing, reads (255, 0, 255, 255) everywhere and answers the null image for every new image. Exactly
// one exists, built on the first GetNullPixel() and destroyed at exit; Gfx::FreeImage never deletes it.
#pragma once

#include "tarn/gfx/ipixel.h"

namespace tarn
{

class CNullPixel : public IPixel
{
public:
    bool IsNull() const override { return true; }
    types::gfx_type GetType() const override { return 0; }
    bool IsEmpty() const override { return true; }
    void PutPixel(int, int, const CColor<unsigned char>&) override {}
    CColor<unsigned char> GetPixel(int, int) override { return CColor<unsigned char>(255, 0, 255, 255); }
    void Fill(const CRect&) override {}
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    IPixel* Resize(int, int) override;
    IPixel* Rotate(float) override;
    IPixel* WithAlpha(unsigned char) override;
    IPixel* Clone() override;
    bool BlitRect(IPixel*, const CRect&, const CRect&) override { return false; }
    bool Blit(IPixel*) override { return false; }
    void SetImageRect(const CRect&) override {}
    CRect GetImageRect() const override { return CRect(); }
    bool IsSubRect() const override { return false; }
    int GetSurfaceWidth() const override { return 0; }
    int GetSurfaceHeight() const override { return 0; }
    int GetImageX() const override { return 0; }
    int GetImageY() const override { return 0; }
};

IPixel* GetNullPixel();

} // namespace tarn
