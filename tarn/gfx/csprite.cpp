/*
 * Draws a picture onto a target and can take it off again: Redraw saves the target's pixels under
 * the sprite and then draws, and RestoreIfOverlapping puts them back. Draw state 2 means taken off
 * and due to be drawn, 0 means drawn. Setters call Invalidate before they change anything, while
 * the sprite still describes what is on the target. Fading, resizing and turning make a derived
 * picture from the base image, with a size check before and a result check after, and a refusal
 * leaves the present picture in use.
 */
#include "tarn/gfx/csprite.h"

#include "tarn/debug/cassert.h"
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/cspritefactory.h"
#include "tarn/gfx/cspritelayer.h"
#include "tarn/gfx/ctimescheduler.h"
#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"
#include "tarn/gfx/sdl/picture/picturebound.h"
#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/xml/cxmlfilesys.h"

#include <algorithm>
#include <cmath>

namespace tarn
{
namespace
{

const float kDegreesPerRadian = 57.29578f;

bool IsScreen(const IPixel* image)
{
    // The null test keeps a missing image from passing as the screen when there is no screen
    // either.
    return image && image == Gfx::GetScreen();
}

// The integer nearest to half of v, halves rounded up (cut toward zero after adding 0.5).
int HalfRounded(int v)
{
    // 5 gives int(3.0) = 3 and 4 gives int(2.5) = 2.
    return int(v / 2.0f + 0.5f);
}

// What the engine's surfaces take at most: 4 bytes a pixel.
const long long kBytesPerPixel = 4;

long long Bytes(const IPixel* image)
{
    // The 64-bit factor stands first so that the whole product is computed in 64 bits: 30000 x
    // 30000 pixels are 3,600,000,000 bytes, more than a 32-bit int holds. The whole surface
    // counts, not just the part shown.
    return image ? kBytesPerPixel * image->GetSurfaceWidth() * image->GetSurfaceHeight() : 0;
}

// A buffer of w x h, as the factory makes it.
CImagePlan BufferPlan(int w, int h)
{
    return CImagePlan{w, h, kBytesPerPixel * w * h};
}

// Indexed by the Making value in LogRefusal, so the texts must stay in the order of that enum.
const char* const kMakings[] = {"a turned picture", "a resized picture", "a faded picture",
                                "a background buffer", "a text canvas"};

// Clips dest to the scroll rect s on each side, moving source along.
void ClipToScroll(CRect& dest, CRect& source, const CRect& s)
{
    if (dest.x < s.x)
    {
        source.x += s.x - dest.x;
        dest.x = s.x;
    }
    if (dest.y < s.y)
    {
        source.y += s.y - dest.y;
        dest.y = s.y;
    }
    // The right edge is measured from the dest.x already clipped above: a dest at 90 with width 50
    // in a scroll rect from 0 to 100 keeps a width of 10.
    if (dest.x + dest.w > s.x + s.w)
        dest.w = source.w = s.x + s.w - dest.x;
    if (dest.y + dest.h > s.y + s.h)
        dest.h = source.h = s.y + s.h - dest.y;
}

} // namespace

CSprite::CSprite()
    : myLayer(nullptr), myHiddenLayer(nullptr), myPixelData(nullptr), myBaseImage(nullptr),
      myBackground(nullptr), myBackgroundUsage(false), myZ(100), myAlpha(255), myRotation(0.0f),
      myDrawState(0), myInvalidated(false), myPeeledRun(0), myRefusalsLogged(0), myTurnRefused(false)
{
}

CSprite::CSprite(IPixel* image) : CSprite()
{
    myPixelData = myBaseImage = image;
    if (!image)
        return;
    myImageRect = image->GetImageRect();
    // A sprite over the screen serves as the target of others, so it gets no background buffer and
    // its usage stays off.
    if (IsScreen(image))
        return;
    myBackgroundUsage = true;
    // The null image has no size to save; a buffer comes with the first real picture.
    if (!image->IsNull())
        myBackground = Gfx::NewBuffer(image->GetWidth(), image->GetHeight(), kDefaultColorKey);
}

CSprite::~CSprite()
{
    // Goes first, so that the scheduler keeps nothing that would still work on this sprite after
    // its death.
    CTimeScheduler::GetSingletonPtr()->RemoveUpdateablesOf(this);
    if (myLayer)
        myLayer->RemoveSprite(this);
    // Hiding clears myLayer, so a hidden sprite has to leave its layer through this second
    // pointer.
    if (myHiddenLayer)
        myHiddenLayer->ForgetHiddenSprite(this);
    if (!IsScreen(myPixelData))
    {
        FreeImages();
        FreeOwned(myBackground);
    }
}

// Takes the pointer by reference and clears it in every case, so the caller is not left with a
// dangling one. The null image and the screen are let go without being freed, since the sprite
// does not own them.
void CSprite::FreeOwned(IPixel*& image)
{
    if (image && !image->IsNull() && !IsScreen(image))
        Gfx::FreeImage(image);
    image = nullptr;
}

void CSprite::FreeImages()
{
    // Both pointers name the same image until something is derived from it; freeing both then
    // would free one image twice.
    if (myPixelData != myBaseImage)
        FreeOwned(myPixelData);
    FreeOwned(myBaseImage);
    myPixelData = nullptr;
}

// Swaps the pictures and nothing else: the layer is not told, and the rectangle and the background
// are left to the caller.
void CSprite::ReplaceImages(IPixel* image)
{
    if (!IsScreen(myPixelData))
        FreeImages();
    myPixelData = myBaseImage = image;
}

bool CSprite::FitsBufferBounds(const CRect& rect)
{
    return Gfx::IsSurfaceSizePossible(rect.w, rect.h, 4);
}

void CSprite::RemakeBackground(int w, int h)
{
    // The old buffer goes first so that the two are not held at once; SaveBackground's byte count
    // relies on this.
    FreeOwned(myBackground);
    myBackground = Gfx::NewBuffer(w, h, kDefaultColorKey);
}

// A picture that is both base and current counts once. The background is left out when the caller
// frees it before making the new one.
long long CSprite::HeldBytes(bool withBackground) const
{
    const long long base = Bytes(myBaseImage);
    const long long current = myPixelData != myBaseImage ? Bytes(myPixelData) : 0;
    return base + current + (withBackground ? Bytes(myBackground) : 0);
}

bool CSprite::MayMake(Making making, const CImagePlan& plan, long long heldWhile, long long heldAfter)
{
    int cause = 0;
    std::string why;
    if (plan.w > kWidestPicture)
        why = "wider than the " + std::to_string(kWidestPicture) + " pixels of an SDL 1.2 surface's row";
    else if (plan.h > kTallestPicture)
    {
        cause = 1;
        why = "taller than the " + std::to_string(kTallestPicture) + " rows an SDL 1.2 blit reaches";
    }
    else
    {
        // The peak is the larger of two moments: old and new pictures side by side, or the state
        // after the swap, when a larger background may have come in. With 100 bytes held, a plan
        // of 50 and 220 held afterwards, it is 220.
        const long long peak = std::max(heldWhile + plan.bytes, heldAfter);
        if (peak <= kLargestPictureLoadBytes)
            return true;
        cause = 2;
        why = "with it the sprite would hold " + std::to_string(peak) +
              " bytes of pictures at its peak, past the bound of " + std::to_string(kLargestPictureLoadBytes);
    }
    LogRefusal(making, cause, plan, why);
    return false;
}

bool CSprite::WasMade(Making making, const CImagePlan& plan, IPixel*& made)
{
    if (plan.w <= 0 || plan.h <= 0 || !made->IsEmpty())
        return true; // an image without pixels makes one without pixels
    // The failure text is fetched before FreeOwned gives the image back and clears the pointer.
    const std::string failure = made->GetFailure();
    LogRefusal(making, 3, plan, "SDL: " + (failure.empty() ? std::string("no surface") : failure));
    FreeOwned(made);
    return false;
}

void CSprite::LogRefusal(Making making, int cause, const CImagePlan& plan, const std::string& why)
{
    // Each kind of picture has four bits, one for each cause from 0 to 3, so a refusal repeated on
    // every frame is logged once: kind 1 with cause 2 is bit 6. A cause above 3 would run into the
    // bits of the next kind.
    const unsigned bit = 1u << (4 * making + cause);
    if (myRefusalsLogged & bit)
        return;
    myRefusalsLogged |= bit;
    std::string name = myName;
    if (name.empty() && myBaseImage)
        name = myBaseImage->GetFileName();
    GetLogger()->Error() << "Sprite " << (name.empty() ? std::string("without a name") : name) << ": "
                         << kMakings[making] << " of " << plan.w << " x " << plan.h << " not made, " << why
                         << "; the sprite keeps its last one" << std::endl;
}

// Calls make just when the plan has passed, and hands the new picture to the caller, who must
// store or free it. A nullptr means refused or failed, and the caller must then change nothing.
template <typename Make>
IPixel* CSprite::MakeDerived(Making making, const CImagePlan& plan, bool resized, Make make)
{
    // While it is made the sprite holds its pictures and its buffer; then the new picture replaces the
    // derived one, and a buffer of its size the old one.
    const long long background =
        resized && myBackgroundUsage ? kBytesPerPixel * plan.w * plan.h : Bytes(myBackground);
    // A plan without pixels skips the check. For a resize to 100 x 50 with the background in use,
    // the picture and its new buffer each add 20000 bytes to what is held afterwards.
    if (plan.w > 0 && plan.h > 0 &&
        !MayMake(making, plan, HeldBytes(true), Bytes(myBaseImage) + plan.bytes + background))
        return nullptr;
    IPixel* made = make();
    return WasMade(making, plan, made) ? made : nullptr;
}

// The base image survives, since later changes are made from it. Passing the base itself just
// drops the derived picture, which is how SetImage goes back to it.
void CSprite::SetDerivedImage(IPixel* derived)
{
    if (myPixelData != myBaseImage)
        FreeOwned(myPixelData);
    myPixelData = derived;
}

void CSprite::SetResizedImage(IPixel* derived)
{
    // Comes first, because the buffer and the rectangle below take their size from the new
    // picture. The sprite's x and y stay.
    SetDerivedImage(derived);
    if (myBackgroundUsage)
        RemakeBackground(myPixelData->GetWidth(), myPixelData->GetHeight());
    myImageRect.w = myPixelData->GetWidth();
    myImageRect.h = myPixelData->GetHeight();
}

// ---- drawing ----------------------------------------------------------------------------------------

void CSprite::ComputeDrawRects(const CRect& r, const CRect& t, const CRect* scroll, CRect& dest,
                               CRect& source) const
{
    // r and t share one coordinate system; dest comes out relative to the target's corner and
    // source relative to the picture's.
    dest = CRect(r.x - t.x, r.y - t.y, r.w, r.h);
    source = CRect(0, 0, r.w, r.h);
    // A sprite 10 pixels left of the target's edge and 50 wide gets dest.x 0, width 40 and
    // source.x 10, so the picture's hidden left part is skipped.
    if (dest.x < 0)
    {
        dest.w += dest.x;
        source.w += dest.x;
        source.x -= dest.x;
        dest.x = 0;
    }
    if (dest.y < 0)
    {
        dest.h += dest.y;
        source.h += dest.y;
        source.y -= dest.y;
        dest.y = 0;
    }
    if (dest.x + dest.w > t.w)
        dest.w = t.w - dest.x;
    if (dest.y + dest.h > t.h)
        dest.h = t.h - dest.y;
    if (!scroll)
        return;
    if (RectsOverlap(r, *scroll))
    {
        ClipToScroll(dest, source, *scroll);
        return;
    }
    // Nothing of the sprite lies inside the scroll rect, so both sizes become 0 while the
    // positions stay.
    dest.w = dest.h = source.w = source.h = 0;
}

IPixel* CSprite::GetImage(CSprite* sprite) const
{
    return sprite ? sprite->myPixelData : nullptr;
}

bool CSprite::Draw(CSprite* target)
{
    // A null target gives a null image, so the test of the image below also guards the use of the
    // target's rectangle.
    IPixel* to = GetImage(target);
    if (IsEmpty() || !to || !RectsOverlap(myImageRect, target->myImageRect))
        return false;
    // The alpha holds for this one blit and goes back to 255 right after it, whatever the blit
    // answers.
    ApplyDrawAlpha(myAlpha);
    CRect dest, source;
    ComputeDrawRects(myImageRect, target->myImageRect, myScrollRect.get(), dest, source);
    bool drawn = myPixelData->BlitRect(to, source, dest);
    ApplyDrawAlpha(255);
    return drawn;
}

bool CSprite::DrawClipped(CSprite* target, const CRect& clip)
{
    IPixel* to = GetImage(target);
    if (IsEmpty() || !to || !RectsOverlap(clip, myImageRect) || !RectsOverlap(clip, target->myImageRect))
        return false;
    CRect c = clip;
    ClipRect(c, myImageRect);
    CRect dest, source;
    // The scroll rect is left out here, because it has to be applied after the rectangles have
    // been shifted to the clip.
    ComputeDrawRects(myImageRect, target->myImageRect, nullptr, dest, source);
    dest.x += c.x - myImageRect.x;
    source.x += c.x - myImageRect.x;
    dest.y += c.y - myImageRect.y;
    source.y += c.y - myImageRect.y;
    dest.w = source.w = c.w;
    dest.h = source.h = c.h;
    if (myScrollRect)
    {
        if (!RectsOverlap(c, *myScrollRect))
            return false;
        ClipToScroll(dest, source, *myScrollRect);
    }
    ApplyDrawAlpha(myAlpha);
    bool drawn = myPixelData->BlitRect(to, source, dest);
    ApplyDrawAlpha(255);
    return drawn;
}

bool CSprite::SaveBackground(CSprite* target)
{
    if (IsEmpty() || !myBackgroundUsage)
        return false;
    // Noted before the overlap test, so the place of the last draw is known even when no pixels
    // are saved.
    myBackgroundRect = myImageRect;
    IPixel* from = GetImage(target);
    if (!from || !RectsOverlap(myImageRect, target->myImageRect))
        return false;
    CRect dest, source;
    ComputeDrawRects(myImageRect, target->myImageRect, myScrollRect.get(), dest, source);
    const int w = myImageRect.w, h = myImageRect.h;
    // Reused while at most 20 pixels larger each way, so small size changes do not reallocate. The old
    // buffer goes before the new one is made; one that may not be made leaves the old one in use.
    bool fits = myBackground && myBackground->GetWidth() >= w && myBackground->GetWidth() <= w + 20 &&
                myBackground->GetHeight() >= h && myBackground->GetHeight() <= h + 20;
    const CImagePlan plan = BufferPlan(w, h);
    // For a 100 x 50 sprite a buffer of 120 x 70 is reused and one of 121 x 50 is replaced. The
    // last argument is 0 because the pictures plus the new buffer are already the peak.
    if (!fits && (w <= 0 || h <= 0 || MayMake(kBackground, plan, HeldBytes(false), 0)))
        RemakeBackground(w, h);
    if (!myBackground)
        return false;
    // Runs against the direction of drawing: dest, the place on the target, is read, and source,
    // the place in the picture, is written in the buffer.
    return from->BlitRect(myBackground, dest, source);
}

bool CSprite::RestoreBackground(CSprite* target)
{
    IPixel* to = GetImage(target);
    if (IsEmpty() || !to || !myBackground || !RectsOverlap(myImageRect, target->myImageRect))
        return false;
    CRect dest, source;
    // Uses the rectangle noted when the pixels were saved, as they belong there even if the
    // sprite's own rectangle has changed.
    ComputeDrawRects(myBackgroundRect, target->myImageRect, myScrollRect.get(), dest, source);
    return myBackground->BlitRect(to, source, dest);
}

bool CSprite::RestoreIfOverlapping(CSprite* target)
{
    if (myDrawState == 2)
        return true;
    if (IsEmpty())
        return false;
    bool overlap = target && RectsOverlap(target->GetRect(), myImageRect);
    // Set even without an overlap, because Redraw draws a sprite in state 2 and skips the others.
    myDrawState = 2;
    return overlap ? RestoreBackground(target) : false;
}

bool CSprite::Redraw(CSprite* target)
{
    if (IsEmpty() || myDrawState != 2)
        return false;
    // Saving must come before drawing, or the buffer would hold the sprite itself and restoring
    // would leave it on the target.
    SaveBackground(target);
    Draw(target);
    myDrawState = 0;
    myInvalidated = false;
    // Drawn, it is no longer peeled: its layer's run of peeled sprites ends.
    if (myLayer)
        myLayer->ForgetPeeledRun();
    return true;
}

// ---- changes ----------------------------------------------------------------------------------------

void CSprite::Invalidate()
{
    // The mark lasts until Redraw, so several changes between two draws reach the layer once. A
    // sprite in no layer has nobody to tell and stays unmarked.
    if (!myLayer || myInvalidated)
        return;
    myLayer->AddDirty(this);
    myInvalidated = true;
}

int CSprite::GetDirtyState() const
{
    if (!myInvalidated)
        return 0;
    return myBackgroundRect == myImageRect ? 1 : 2;
}

CRect CSprite::GetDrawRect(int i) const
{
    // After a move from x 10 to x 30, rectangle 0 lies at 30 and rectangle 1 at 10, where the
    // sprite was last drawn.
    return i == 1 ? myBackgroundRect : GetRect();
}

void CSprite::SetX(int x)
{
    if (x == myImageRect.x)
        return;
    Invalidate();
    myImageRect.x = x;
}

void CSprite::SetY(int y)
{
    if (y == myImageRect.y)
        return;
    Invalidate();
    myImageRect.y = y;
}

void CSprite::MoveTo(int x, int y)
{
    if (x == myImageRect.x && y == myImageRect.y)
        return;
    Invalidate();
    myImageRect.x = x;
    myImageRect.y = y;
}

void CSprite::SetRect(const CRect& rect)
{
    if (!(rect != myImageRect))
        return;
    Invalidate();
    myImageRect = rect;
}

void CSprite::SetZ(int z)
{
    if (z == myZ)
        return;
    if (!myLayer)
    {
        myZ = z;
        return;
    }
    // The larger Z lies deeper, and what is drawn over it is affected: going from 100 to 40 or
    // from 40 to 100 both start at 100. The layer is marked once in the old order and once after
    // the sort.
    const int deepest = std::max(myZ, z);
    Invalidate();
    myLayer->InvalidateFromZ(deepest);
    myZ = z;
    myLayer->SortOneByZ(this);
    myLayer->InvalidateFromZ(deepest);
}

void CSprite::SetImageRect(const CRect& rect)
{
    tarn_assert(IsEmpty() == false)
        .Message("If myPixelData hasn't been allocated, there could be a nasty blue screen comming");
    if (IsEmpty() || rect == myPixelData->GetImageRect())
        return;
    Invalidate();
    myPixelData->SetImageRect(rect);
    // Another part of the surface may have another size, so the sprite's width and height follow
    // it.
    myImageRect.w = myPixelData->GetWidth();
    myImageRect.h = myPixelData->GetHeight();
}

CRect CSprite::GetImageRect() const
{
    tarn_assert(IsEmpty() == false)
        .Message("If myPixelData hasn't been allocated, there could be a nasty blue screen comming");
    return IsEmpty() ? CRect() : myPixelData->GetImageRect();
}

void CSprite::SetScrollRect(const CRect& rect)
{
    if (!myScrollRect)
        myScrollRect.reset(new CRect());
    if (rect == *myScrollRect)
        return;
    Invalidate();
    *myScrollRect = rect;
}

CRect CSprite::GetScrollRect() const
{
    return myScrollRect ? *myScrollRect : CRect();
}

void CSprite::SetAlpha(unsigned char alpha)
{
    tarn_assert(!IsEmpty());
    ChangeAlpha(alpha);
}

void CSprite::ChangeAlpha(unsigned char alpha)
{
    if (alpha == myAlpha)
        return;
    // Stays null when there is no picture; then the value alone is kept.
    IPixel* faded = nullptr;
    if (myPixelData && myBaseImage)
    {
        // A clone of the whole surface, made through a fresh surface of its own depth (at most 4 bytes a
        // pixel) converted to 32 bits.
        const int w = myBaseImage->GetSurfaceWidth(), h = myBaseImage->GetSurfaceHeight();
        // The factor 2 stands for the two surfaces that exist at once: 100 x 50 pixels count as
        // 40000 bytes.
        const CImagePlan plan{w, h, 2 * kBytesPerPixel * w * h};
        faded = MakeDerived(kFaded, plan, false, [&] { return myBaseImage->WithAlpha(alpha); });
        if (!faded)
            return;
    }
    // Nothing has changed up to here, so a refusal above leaves both the picture and myAlpha as
    // they were.
    Invalidate();
    myAlpha = alpha;
    if (faded)
        SetDerivedImage(faded);
}

void CSprite::Resize(int w, int h)
{
    tarn_assert(!IsEmpty());
    if (IsEmpty() || !myBaseImage || (w == myImageRect.w && h == myImageRect.h))
        return;
    // Made from the base image and not from the current picture, so the losses of repeated
    // resizing do not add up.
    IPixel* resized =
        MakeDerived(kResized, myBaseImage->PlanResize(w, h), true, [&] { return myBaseImage->Resize(w, h); });
    if (!resized)
        return;
    Invalidate();
    SetResizedImage(resized);
}

void CSprite::Rotate(float degrees)
{
    tarn_assert(!IsEmpty());
    myTurnRefused = false;
    // Turns of less than a degree are skipped: from 30 to 30.9 the difference cuts to 0.
    // myRotation then stays at 30, so small steps add up until they make a full degree.
    if (IsEmpty() || !myBaseImage || int(myRotation - degrees) == 0)
        return;
    IPixel* turned = MakeDerived(kTurned, myBaseImage->PlanRotate(degrees), true,
                                 [&] { return myBaseImage->Rotate(degrees); });
    // Lets RotateAroundCenter tell a refused turn from a skipped one, since both leave myRotation
    // alone. The flag is cleared on entry, so a skip does not count as a refusal.
    myTurnRefused = !turned;
    if (!turned)
        return;
    Invalidate();
    SetResizedImage(turned);
    myRotation = degrees;
}

void CSprite::SetImage(IPixel* image)
{
    // Setting the current picture again changes nothing. Any other image, unless it is the screen
    // or the null image, is the sprite's to free from now on.
    if (image == myPixelData)
        return;
    Invalidate();
    // The base image is already held here; going on would free the very image being set.
    if (image && image == myBaseImage)
    {
        SetDerivedImage(myBaseImage);
        return;
    }
    if (!IsScreen(myPixelData))
        FreeImages();
    if (myBackgroundUsage)
    {
        FreeOwned(myBackground);
        if (IsScreen(image))
            myBackgroundUsage = false;
        else if (image)
            myBackground = Gfx::NewBuffer(image->GetWidth(), image->GetHeight(), kDefaultColorKey);
    }
    myPixelData = myBaseImage = image;
    if (image)
    {
        myImageRect.w = image->GetWidth();
        myImageRect.h = image->GetHeight();
    }
}

// ---- rotation about a pivot -------------------------------------------------------------------------

void CSprite::SetCenterPoint(int x, int y)
{
    if (!myCenterPointImpl)
        myCenterPointImpl.reset(new CCenterPoint);
    myCenterPointImpl->centre = CVector2(float(x), float(y));
    myCenterPointImpl->position = CVector2(float(myImageRect.x), float(myImageRect.y));
    // Angles here run against myRotation and are in radians: a rotation of 90 degrees gives 270
    // degrees, about 4.71, and an unturned sprite starts at a full turn, about 6.28.
    myCenterPointImpl->angle = (360.0f - myRotation) / kDegreesPerRadian;
}

void CSprite::RotateAroundCenter(float radians)
{
    if (IsEmpty())
        return;
    if (!myCenterPointImpl)
        SetCenterPoint(HalfRounded(myImageRect.w), HalfRounded(myImageRect.h));
    CCenterPoint& c = *myCenterPointImpl;
    // A difference of up to 0.0075 radians, about 0.43 degrees, is ignored.
    if (std::fabs(c.angle - radians) <= 0.0075f)
        return;
    // The centre is stored relative to the sprite's corner and made absolute for the turn; both
    // ways out below take the corner off again, the last one after the move.
    c.centre += CVector2(float(GetX()), float(GetY()));
    // The middle of the picture, turned about the absolute centre.
    CVector2 middle = CVector2(myImageRect.w / 2.0f, myImageRect.h / 2.0f) + c.position;
    middle.RotateAround(c.centre, radians - c.angle);
    // Rotate takes degrees in the opposite sense, as in SetCenterPoint: a quarter turn in radians
    // becomes 360 - 90 = 270.
    Rotate(360.0f - radians * kDegreesPerRadian);
    if (myTurnRefused)
    {
        // It keeps its picture where it is, and tries again at the next angle.
        c.centre -= CVector2(float(GetX()), float(GetY()));
        return;
    }
    Invalidate();
    c.angle = radians;
    // The rotated picture, of its new size, goes back around that middle.
    c.position = middle - CVector2(myImageRect.w / 2.0f, myImageRect.h / 2.0f);
    // The sprite moves to whole pixels while position keeps the fraction, so rounding does not
    // pile up over many turns.
    MoveTo(int(c.position.x + 0.5f), int(c.position.y + 0.5f));
    c.centre -= CVector2(float(GetX()), float(GetY()));
}

void CSprite::MoveCenterTo(int x, int y)
{
    if (!myCenterPointImpl)
    {
        MoveTo(x - HalfRounded(myImageRect.w), y - HalfRounded(myImageRect.h));
        return;
    }
    CCenterPoint& c = *myCenterPointImpl;
    // With the centre at (20, 10) inside the sprite, moving it to (100, 100) puts the corner at
    // (80, 90).
    int nx = x - int(c.centre.x + 0.5f), ny = y - int(c.centre.y + 0.5f);
    // Must precede the move, as it needs the old corner. The position shifts by whole pixels and
    // so keeps its fraction.
    c.position += CVector2(float(nx - myImageRect.x), float(ny - myImageRect.y));
    MoveTo(nx, ny);
}

// ---- layers and visibility ------------------------------------------------------------------------

void CSprite::SetLayer(CSpriteLayer* layer)
{
    // Changing layers takes the sprite out of the old one first. A null layer leaves the old list
    // alone, so whoever passes null must see to that list.
    if (myLayer && layer)
        myLayer->RemoveSprite(this);
    myLayer = layer;
    // A new sprite starts in state 0, which Redraw skips; state 2 makes its first draw happen.
    myDrawState = 2;
    if (layer)
        layer->AddSprite(this);
}

void CSprite::SetVisible(bool visible)
{
    if (visible)
    {
        Invalidate();
        if (!myHiddenLayer)
            return;
        myHiddenLayer->ShowSprite(this);
        // Set before the next call, since Invalidate returns at once for a sprite without a layer.
        myLayer = myHiddenLayer;
        Invalidate();
        myHiddenLayer = nullptr;
        return;
    }
    // Hiding a second time ends here, so myHiddenLayer keeps the way back.
    if (!myLayer)
        return;
    Invalidate();
    myLayer->HideSprite(this);
    myHiddenLayer = myLayer;
    myLayer = nullptr;
}

// ---- XML ------------------------------------------------------------------------------------------------

void CSprite::Serialize(CXmlFileSys* filesys)
{
    if (filesys->IsWriting())
    {
        filesys->AddAttribute("type", GetSpriteTypeName(GetSpriteType()));
        // The base image is asked for the file name, because the current picture may be one
        // derived from it.
        if (myPixelData)
            filesys->Write((myBaseImage ? myBaseImage : myPixelData)->GetFileName(), "ImageFilename");
        if (myScrollRect)
            filesys->Write(*myScrollRect, "ScrollRect");
        filesys->Write(myImageRect, "ImageRect");
        filesys->Write(myZ, "Z");
        filesys->Write(int(myAlpha), "Alpha");
        return;
    }
    if (!filesys->IsReading())
        return;
    if (filesys->HasChild("ImageFilename"))
    {
        std::string file;
        filesys->Read(file, "ImageFilename");
        ReplaceImages(Gfx::LoadImage(file, kDefaultColorKey));
    }
    // Without the element the usage is on: a sprite read from a file saves its background, also one
    // whose picture comes later (a text sprite's canvas), for which SaveBackground makes the buffer.
    bool usage = true;
    if (filesys->HasChild("BackgroundUsage"))
        filesys->Read(usage, "BackgroundUsage");
    if (usage && !IsScreen(myPixelData))
    {
        if (myPixelData)
            RemakeBackground(myPixelData->GetWidth(), myPixelData->GetHeight());
        myBackgroundUsage = true;
    }
    if (filesys->HasChild("ScrollRect"))
    {
        CRect scroll;
        filesys->Read(scroll, "ScrollRect");
        // An empty rectangle is not taken over, as a scroll rect without area would cut the whole
        // sprite away.
        if (!scroll.IsEmpty())
            myScrollRect.reset(new CRect(scroll));
    }
    if (filesys->HasChild("ImageRect"))
        filesys->Read(myImageRect, "ImageRect");
    // The size comes from the file, and SaveBackground would later make a buffer of it; an
    // impossible one leaves the sprite with the null image and no background.
    if (!FitsBufferBounds(myImageRect))
    {
        GetLogger()->Error() << "Sprite buffer too large: " << myImageRect.w << " x " << myImageRect.h
                             << std::endl;
        ReplaceImages(GetNullPixel());
        FreeOwned(myBackground);
        myBackgroundUsage = false;
    }
    if (filesys->HasChild("Z"))
        filesys->Read(myZ, "Z");
    // Read as an int and clamped below: 300 becomes 255 and -5 becomes 0. Without the element
    // myAlpha comes back unchanged and ChangeAlpha does nothing.
    int alpha = myAlpha;
    if (filesys->HasChild("Alpha"))
        filesys->Read(alpha, "Alpha");
    // A sprite read from a file may get its image only later (a text or animated sprite, a missing
    // picture): its alpha is kept for then.
    ChangeAlpha(static_cast<unsigned char>(std::min(255, std::max(0, alpha))));
}

} // namespace tarn
