// CSprite: the base of everything drawn. A picture (an IPixel) shown at a rectangle on a target sprite's
// picture, with a depth Z (lower is nearer, drawn later), an alpha, a rotation, an optional clip window
// (the scroll rect), a name and a place in a sprite layer (cspritelayer.h).
//
// Drawing protocol: setters never draw. Each setter that changes something first calls Invalidate,
// which tells the layer; the layer peels the sprite off (puts back the target's pixels saved under it)
// together with the sprites in front of it. At the next frame the layer redraws from that depth forward:
// each peeled sprite saves the target's pixels under its new place, then draws.
//
//     CSprite* s = new CSprite(Gfx::LoadImage("data/gfx/ball.png", kDefaultColorKey));
//     s->SetLayer(CScreenLayer::GetSingletonPtr());   // drawn in the next frame
//     s->MoveTo(100, 40);                              // peeled now, redrawn in the next frame
//     delete s;                                        // leaves its layer, deletes its timed effects
//
// Ownership: the sprite owns its current image, its base image (derived images are always made from it)
// and its background buffer, and frees them through the Gfx facade, except the screen image. It owns
// its scroll rect and centre record. It does not own its layer, and no layer owns its sprites.
//
// The pictures a sprite makes while it is shown (turned, resized or faded pictures, its background buffer,
// a text sprite's canvas) are bounded as a loaded picture is (picturebound.h): none wider than an SDL 1.2
// row or taller than a blit reaches, and what the sprite holds at the peak of making one within the load
// bound. One past them, or one that SDL cannot make, is not made: the sprite keeps its last one and logs
// why, once for each kind of picture and cause.
#pragma once

#include "tarn/utils/math/crect.h"
#include "tarn/utils/math/cvector2.h"

#include <memory>
#include <string>

namespace tarn
{

class CSpriteLayer;
class CXmlFileSys;
class IPixel;
struct CImagePlan;

class CSprite
{
public:
    CSprite();
    // Shows the image at its own size; makes the background buffer unless the image is null or the
    // screen image.
    explicit CSprite(IPixel* image);
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // 0 sprite, 1 layer, 2 screen layer, 3 text, 4 animated, 5 slider.
    virtual int GetSpriteType() const { return 0; }
    // No current image (a sprite over the null image is not empty).
    virtual bool IsEmpty() const { return myPixelData == nullptr; }
    // Reads or writes "type", "ImageFilename", "BackgroundUsage" (read only), "ScrollRect", "ImageRect",
    // "Z" and "Alpha". An "ImageRect" too large for a buffer (Gfx::IsSurfaceSizePossible) is logged as
    // "Sprite buffer too large: W x H"; the sprite then shows the null image and saves no background.
    virtual void Serialize(CXmlFileSys* filesys);
    virtual std::string GetName() const { return myName; }
    virtual void SetName(const std::string& name) { myName = name; }

    virtual void SetX(int x);
    virtual void SetY(int y);
    virtual void SetZ(int z);
    virtual void SetRect(const CRect& rect);
    virtual int GetX() const { return myImageRect.x; }
    virtual int GetY() const { return myImageRect.y; }
    virtual int GetZ() const { return myZ; }
    virtual CRect GetRect() const { return myImageRect; }
    // The sub-rectangle of the current image that is shown; the sprite takes its size.
    virtual void SetImageRect(const CRect& rect);
    virtual CRect GetImageRect() const;
    // A clip window in target coordinates; (0, 0, 0, 0) when there is none.
    virtual void SetScrollRect(const CRect& rect);
    virtual CRect GetScrollRect() const;

    // Drawing onto the target sprite's picture; false when nothing was drawn.
    virtual bool DrawClipped(CSprite* target, const CRect& clip);
    virtual bool Draw(CSprite* target);
    virtual bool RestoreBackground(CSprite* target);
    virtual bool SaveBackground(CSprite* target);
    // Peels the sprite: puts its background back when it overlaps the target; it waits for a redraw.
    virtual bool RestoreIfOverlapping(CSprite* target);
    // Saves the background and draws, when peeled. The layers draw their contents here.
    virtual bool Redraw(CSprite* target);

    virtual void SetVisible(bool visible);
    virtual void Resize(int w, int h);
    // Degrees; a change of less than a whole degree is ignored.
    virtual void Rotate(float degrees);
    // Radians, about the centre point (the middle unless SetCenterPoint); 0.0075 or less is ignored.
    virtual void RotateAroundCenter(float radians);
    virtual void SetAlpha(unsigned char alpha);
    virtual unsigned char GetAlpha() const { return myAlpha; }
    virtual void MoveTo(int x, int y);
    // Puts the centre point (or the middle) at (x, y).
    virtual void MoveCenterTo(int x, int y);
    // The pivot, relative to the top-left corner.
    virtual void SetCenterPoint(int x, int y);
    virtual void PlayAnimation(const std::string&) {}
    virtual void SetText(const std::string&) {}
    // Leaves the old layer (unless l is null, which only forgets it) and joins l.
    virtual void SetLayer(CSpriteLayer* layer);
    virtual void SetBackgroundUsage(bool usage) { myBackgroundUsage = usage; }
    // Reports the coming change to the layer, once until the next draw.
    virtual void Invalidate();
    virtual void SetImage(IPixel* image);
    // 0 unchanged; 1 changed in place; 2 moved or resized.
    virtual int GetDirtyState() const;
    // 1: where the sprite was last drawn; otherwise where it is now.
    virtual CRect GetDrawRect(int i) const;
    // The current image of the given sprite.
    virtual IPixel* GetImage(CSprite* sprite) const;
    // Called with the alpha just before a blit and with 255 just after.
    virtual void ApplyDrawAlpha(unsigned char) {}

protected:
    friend class CSpriteLayer;

    struct CCenterPoint
    {
        float angle;       // radians, as RotateAroundCenter takes it
        CVector2 centre;   // the pivot relative to the top-left corner
        CVector2 position; // the top-left corner with fractions
    };

    // The destination rect in the target's picture and the source rect in this sprite's picture for
    // drawing rect r of the sprite onto a target whose rect is t, clipped to the scroll rect when given.
    void ComputeDrawRects(const CRect& r, const CRect& t, const CRect* scroll, CRect& dest,
                          CRect& source) const;
    // Frees an image the sprite owns (not null, not the screen image) and clears the pointer.
    static void FreeOwned(IPixel*& image);
    // Frees the current and the base image as far as the sprite owns them and clears both pointers.
    void FreeImages();
    // Frees the images (unless the current one is the screen image) and shows the given one as both.
    void ReplaceImages(IPixel* image);
    // Whether a buffer of the rect's size, at 4 bytes a pixel, lies within the surface bounds.
    static bool FitsBufferBounds(const CRect& rect);
    // Replaces the background buffer by a new one of the given size.
    void RemakeBackground(int w, int h);
    // Replaces the current image by a new image derived from the base image.
    void SetDerivedImage(IPixel* derived);
    // The same for a derived image of a new size: the background buffer and the rect take its size.
    void SetResizedImage(IPixel* derived);
    // SetAlpha without its precondition that the sprite has an image.
    void ChangeAlpha(unsigned char alpha);

    // The pictures a sprite makes while it is shown.
    enum Making
    {
        kTurned,
        kResized,
        kFaded,
        kBackground,
        kCanvas
    };
    // Whether a new picture of the plan may be made: no wider than an SDL 1.2 row, no taller than a blit
    // reaches, and what the sprite holds while it is made (heldWhile beside the plan's bytes) and after
    // (heldAfter) within the picture bound. Logs why not, once for each making and cause.
    bool MayMake(Making making, const CImagePlan& plan, long long heldWhile, long long heldAfter);
    // Whether the picture made to the plan has its pixels; where SDL could not make it, logs SDL's reason
    // once, frees it and clears the pointer.
    bool WasMade(Making making, const CImagePlan& plan, IPixel*& made);
    // Logs once for each making and cause: 0 too wide, 1 too tall, 2 past the bound, 3 SDL failed.
    void LogRefusal(Making making, int cause, const CImagePlan& plan, const std::string& why);
    // The bytes the sprite holds in its base image, in its current image where that is derived, and in its
    // background buffer.
    long long HeldBytes(bool withBackground) const;
    // A new picture derived from the base image by make(), to the plan, within the bounds; null where it
    // may not or could not be made. With resized, the background buffer takes the new picture's size.
    template <typename Make>
    IPixel* MakeDerived(Making making, const CImagePlan& plan, bool resized, Make make);

    CSpriteLayer* myLayer;
    CSpriteLayer* myHiddenLayer;
    IPixel* myPixelData;
    IPixel* myBaseImage;
    IPixel* myBackground;
    bool myBackgroundUsage;
    CRect myImageRect;
    std::unique_ptr<CRect> myScrollRect;
    int myZ;
    unsigned char myAlpha;
    float myRotation;
    int myDrawState;
    CRect myBackgroundRect;
    bool myInvalidated;
    // The number of the run of peeled sprites at the front of its layer it was last counted in (0: none).
    unsigned long long myPeeledRun;
    // The makings and causes of refusal already logged, a bit each.
    unsigned myRefusalsLogged;
    // The last Rotate kept the picture as it was, as its turned picture could not be made.
    bool myTurnRefused;
    std::string myName;
    std::unique_ptr<CCenterPoint> myCenterPointImpl;
};

} // namespace tarn
