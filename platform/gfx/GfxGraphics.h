#pragma once
// The drawing surface of the graphics layer over one QPainter: fills and strokes of
// paths, clips, world transforms, images, and saved states. Pens and brushes are values
// passed with each call, so saving and restoring a state never changes them; a state
// holds the world transform, the clip and the rendering settings.
//
// Coordinates: the surface's device space is the painter's space as it stood when the
// surface was made over it (pixels of an image, of a widget, of a recorded picture); the
// world transform maps user space into it. Clips only ever narrow: every clip intersects
// the one in force, and only restoring a saved state widens it again.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxBrush.h"
#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/GfxGlyphCache.h"
#include "platform/gfx/GfxImage.h"
#include "platform/gfx/GfxPath.h"
#include "platform/gfx/GfxPen.h"

namespace gfx {

// A saved state; tokens count up from 1.
using TStateToken = int32_t;

class TGraphics {
public:
  // Over a painter that is active and stays so while the surface lives. ADeviceRect is
  // the area that can show anything, in the painter's current space; empty: the paint
  // device's size.
  explicit TGraphics(QPainter& APainter, const TRectF& ADeviceRect = {});
  // Begins a painter of its own on the image; device pixels are mapped to the image's
  // pixels by ADeviceToImage (a scale for bitmaps coarser than the device).
  explicit TGraphics(QImage& AImage, const TMatrix& ADeviceToImage = {});
  // Takes back every state saved through this surface; an own painter is ended.
  ~TGraphics();
  TGraphics(const TGraphics&) = delete;
  TGraphics& operator=(const TGraphics&) = delete;

  QPainter& GetPainter() { return *FPainter; }
  // The area that can show anything, in device space.
  const TRectF& GetDeviceRect() const { return FDeviceRect; }

  void SetAntiAlias(bool AValue);
  bool GetAntiAlias() const;

  // Saves the world transform, the clip and the settings.
  TStateToken Save();
  // Returns to the state saved under the token; it and every state saved after it are
  // gone. A token that is not (or no longer) saved changes nothing.
  void Restore(TStateToken AToken);
  int32_t GetSaveDepth() const { return FDepth; }

  // User space to device space.
  TMatrix GetWorldTransform() const;
  void SetWorldTransform(const TMatrix& AMatrix);
  // AMatrix acts on coordinates first, then the transform in force.
  void MultiplyWorldTransform(const TMatrix& AMatrix);
  void TranslateWorldTransform(double ADx, double ADy) { MultiplyWorldTransform(TMatrix::Translation(ADx, ADy)); }

  // Narrow the clip to the path's inside under its fill mode, to a rectangle, or to the
  // area that stroking the path with the pen would cover (in user space).
  void IntersectClip(const TPath& APath);
  void IntersectClipRect(const TRectF& ARect);
  void IntersectClipStroke(const TPath& APath, const TPen& APen);
  // The clip's bounds in device space, within the device rectangle.
  TRectF GetClipBounds() const;
  bool IsClipEmpty() const { return GetClipBounds().IsEmpty(); }

  // Paint the path's inside (by its fill mode), or its outline, in user space.
  void FillPath(const TPath& APath, const TBrush& ABrush);
  void StrokePath(const TPath& APath, const TPen& APen);
  // The same with the path in a space of its own that APathToUser places (glyph outlines
  // kept in font units, for instance), without saving a state around it.
  void FillPath(const TPath& APath, const TBrush& ABrush, const TMatrix& APathToUser);
  // The same in a solid colour for a glyph outline that comes again and again (AKey
  // names it for as long as ACache lives): on an antialiased painter into an image, as
  // the glyph's image out of ACache.
  void FillGlyph(TGlyphCache& ACache, const void* AKey, const TPath& APath, TColor AColor, const TMatrix& APathToUser);
  void StrokePath(const TPath& APath, const TPen& APen, const TMatrix& APathToUser);
  // Paints the brush, placed in user space, over the whole clip.
  void FillClip(const TBrush& ABrush);
  // Fills a rectangle of device space, whatever the world transform (the clip holds).
  void FillDeviceRect(const TRectF& ARect, TColor AColor);

  // Draws the image into the rectangle of user space, its first row at ADest's top
  // (lowest y); AInterpolate smooths it, otherwise each pixel stays a sharp square.
  // AOpacity (0 to 1) multiplies its alpha.
  void DrawImage(const QImage& AImage, const TRectF& ADest, bool AInterpolate, double AOpacity = 1);
  void DrawImage(const TImageView& AImage, const TRectF& ADest, bool AInterpolate, double AOpacity = 1);
  // Draws the image onto a rectangle of device space (layers and bitmaps made for the
  // device), whatever the world transform.
  void DrawDeviceImage(const QImage& AImage, const TRectF& ADeviceDest);

private:
  // Drawing under a transform that flattens the plane (or holds no number) shows nothing.
  bool CanDraw() const;
  bool CanPaintWith(const TBrush& ABrush) const;
  // A brush the surface paints itself over the device area (of the path, when given).
  void PaintOwnRaster(const TBrush& ABrush, const TPath* APath);
  void StrokeUnder(const TPath& APath, const TPen& APen, const TMatrix& AToDevice);
  // The path a stroke draws along: cut into dashes, or flattened for a very wide pen.
  TPath StrokeCentre(const TPath& APath, const TPen& APen, const TMatrix& AToDevice);
  // What a pen's width and its path are divided by before they reach Qt (1 for pens
  // narrow enough).
  // The stroke's outline reaches beyond cMaxCurveExtentPixels on the device.
  bool StrokeReachesFar(const TPath& ACentre, const TPen& APen) const;
  static double PenDivisor(const TPen& APen);
  // Lays a glyph's image straight into the image painted on, where nothing of the
  // painter's state stands between (no clip but a rectangle that holds the glyph, plain
  // source-over at full opacity); false when it must go through the painter.
  bool BlendGlyph(const QImage& AGlyph, const QPoint& AAt);

  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;
  QTransform FBase;     // device space to the painter's space
  QTransform FBaseInv;  // and back
  TRectF FDeviceRect;
  int32_t FDepth = 0;
  int64_t FDashBudget = cMaxDashSegmentsPerSurface;  // dashes this surface may still cut
  // The clip as far as glyphs blended straight need it: a rectangle of the painter's
  // pixels (IsRect), or a shape that only the painter knows. One per saved state too.
  struct TClipShape {
    bool IsRect = false;
    QRectF Rect;
  };
  TClipShape FClip;
  std::vector<TClipShape> FSavedClips;
};

}  // namespace gfx
