// Test helpers for sprites: a screen image over the dummy video surface installed in the Gfx facade,
// coloured pictures, and a sprite that records the layer's calls on it.
#pragma once

#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/gfx/sdl/cscreenpixelSDL.h"
#include "tests/gfx/gfxsupport.h"

#include <memory>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// A w x h picture of one colour: keyed display format, or with per-pixel alpha when alpha < 255.
inline IPixel* Picture(int w, int h, const Color& c)
{
    IPixel* image = c.a == 255 ? Gfx::NewBuffer(w, h, kDefaultColorKey) : Gfx::NewBuffer(w, h);
    image->SetParam(4, CAnyContainer(c));
    image->Fill(CRect(0, 0, w, h));
    return image;
}

// Every peel and redraw of the recorded sprites, in order: "r:name" and "d:name".
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class RecordingSprite : public CSprite
{
public:
    RecordingSprite(const std::string& name, IPixel* image) : CSprite(image) { SetName(name); }
    bool RestoreIfOverlapping(CSprite* target) override
    {
        if (myDrawState != 2)
            Calls().push_back("r:" + GetName());
        return CSprite::RestoreIfOverlapping(target);
    }
    bool Redraw(CSprite* target) override
    {
        if (myDrawState == 2)
            Calls().push_back("d:" + GetName());
        return CSprite::Redraw(target);
    }
};

inline std::string CallText()
{
    std::string out;
    for (const std::string& c : Calls())
        out += (out.empty() ? "" : " ") + c;
    return out;
}

// A 320 x 240 screen image over the dummy video surface, installed as the facade's screen; the screen
// layer is deleted afterwards.
class ScreenTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        screenImage.reset(new CScreenPixelSDL);
        screenImage->SetSurface(screen);
        Gfx::SetScreen(screenImage.get());
        screenImage->Flip();
        Calls().clear();
    }
    void TearDown() override
    {
        CScreenLayer::Delete();
        Gfx::SetScreen(nullptr);
        screenImage.reset();
        GfxTest::TearDown();
    }

    CScreenLayer* Layer() { return CScreenLayer::GetSingletonPtr(); }

    // The dirty rectangles of the frame, then the frame is flipped.
    std::string Frame()
    {
        Layer()->Update();
        std::string out;
        if (screenImage->IsFullFlip())
            out = "full ";
        for (const CRect& r : screenImage->GetDirtyRects())
            out += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                   std::to_string(r.h) + " ";
        screenImage->Flip();
        return out;
    }

    Color ScreenPixel(int x, int y) { return SurfacePixel(screen, x, y); }

    std::unique_ptr<CScreenPixelSDL> screenImage;
};

} // namespace test
} // namespace tarn
