#pragma once
// What the render device draws onto: a surface that paints (into a bitmap, a widget, a
// printer, an EMF file) or a recording of a page picture. Both take the same calls, so
// a picture played onto a painting target draws exactly what painting the page straight
// would have drawn, at the target's own resolution.
//
// Coordinates as on the graphics layer's surfaces (GfxGraphics.h): device space is the
// target's own; the world transform maps user space into it; clips only narrow.
// Layers are transparent or filled surfaces over the same device space, drawn into and
// then laid onto the target through a mask; a recording keeps them as pictures of their
// own, so they are painted at the resolution of whatever the picture is played onto.
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/GfxBrush.h"
#include "platform/gfx/GfxPath.h"
#include "platform/gfx/GfxPen.h"
#include "platform/gfx/GfxSharedImage.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {

class TPicture;
using TStateToken = int32_t;

class TDrawTarget;

// A layer of a target, to draw into until it is laid onto the target.
class TLayer {
public:
  virtual ~TLayer() = default;
  virtual TDrawTarget& GetTarget() = 0;
};

class TDrawTarget {
public:
  virtual ~TDrawTarget() = default;

  // The area that can show anything, in device space.
  virtual TRectF GetDeviceRect() const = 0;
  virtual void SetAntiAlias(bool AValue) = 0;
  virtual bool GetAntiAlias() const = 0;

  // Saved states as on the graphics layer: tokens count up from 1; restoring a token
  // ends it and every state saved after it; a token not saved changes nothing.
  virtual TStateToken Save() = 0;
  virtual void Restore(TStateToken AToken) = 0;

  virtual TMatrix GetWorldTransform() const = 0;
  virtual void SetWorldTransform(const TMatrix& AMatrix) = 0;
  // AMatrix acts on coordinates first, then the transform in force.
  void MultiplyWorldTransform(const TMatrix& AMatrix) { SetWorldTransform(AMatrix.Then(GetWorldTransform())); }

  virtual void IntersectClip(const TPath& APath) = 0;
  void IntersectClipRect(const TRectF& ARect);
  virtual void IntersectClipStroke(const TPath& APath, const TPen& APen) = 0;
  // The clip's bounds in device space, within the device rectangle (not always tight).
  virtual TRectF GetClipBounds() const = 0;
  bool IsClipEmpty() const { return GetClipBounds().IsEmpty(); }

  virtual void FillPath(const TPath& APath, const TBrush& ABrush) = 0;
  virtual void StrokePath(const TPath& APath, const TPen& APen) = 0;
  // A glyph's outline in a solid colour; AKey names the outline for as long as the
  // target lives (painting targets keep the glyph's image under it).
  virtual void FillGlyph(const void* AKey, const TPath& APath, TColor AColor, const TMatrix& APathToUser) = 0;
  virtual void FillClip(const TBrush& ABrush) = 0;
  // A rectangle of device space, whatever the world transform (the clip holds).
  virtual void FillDeviceRect(const TRectF& ARect, TColor AColor) = 0;
  // The image into the rectangle of user space, its first row at ADest's top. A
  // recording keeps it: shared when it holds its own pixels, else (a view of memory the
  // caller reuses) as a copy.
  virtual void DrawImage(TImageRef AImage, const TRectF& ADest, bool AInterpolate, double AOpacity = 1) = 0;
  // The picture with its frame placed in device space by AFrameToDevice.
  virtual void DrawPicture(const TPicture& APicture, const TMatrix& AFrameToDevice) = 0;
  // An image of the page that could not be drawn: painting targets that must show
  // everything (the EMF writer) raise EGfxError with the reason; others draw on.
  virtual void ImageNotDrawn(const std::string& AReason) = 0;

  // A new layer over the device area, filled with ABackground (transparent or not),
  // unclipped, under the identity transform.
  virtual std::unique_ptr<TLayer> NewLayer(TColor ABackground) = 0;
  // Lays AContent onto this target (its clip holds), each pixel's alpha multiplied by
  // AMask's luminosity or alpha there; both layers end.
  virtual void DrawLayer(std::unique_ptr<TLayer> AContent, std::unique_ptr<TLayer> AMask, TMaskKind AKind) = 0;
};

}  // namespace gfx
