#pragma once
// The painting draw target: every call goes to a graphics-layer surface over a QPainter
// (a bitmap, a widget, a printer, an EMF writer). Glyphs are laid down from a glyph
// cache; images drawn much smaller than their pixels are reduced first, by area
// averaging, to the pixels they cover (a kept image keeps its reduced copy for the next
// play), and only the part of an image that can show is drawn; layers are bitmaps at
// the painter's own resolution over the part of the device the clip leaves.
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <memory>

#include "platform/gfx/GfxDrawTarget.h"
#include "platform/gfx/GfxGlyphCache.h"
#include "platform/gfx/GfxGraphics.h"

namespace gfx {

class TPaintTarget : public TDrawTarget {
public:
  // Over a painter that is active and stays so while the target lives; device space is
  // the painter's space as it stands now. ADeviceRect as for TGraphics. AGlyphs, when
  // given, is a glyph cache shared with other targets (it outlives this one).
  explicit TPaintTarget(QPainter& APainter, const TRectF& ADeviceRect = {}, TGlyphCache* AGlyphs = nullptr);
  // Paints into the image through a painter of its own; device pixels map to the image's
  // by ADeviceToImage.
  explicit TPaintTarget(QImage& AImage, const TMatrix& ADeviceToImage = {}, TGlyphCache* AGlyphs = nullptr);
  ~TPaintTarget() override;
  TPaintTarget(const TPaintTarget&) = delete;
  TPaintTarget& operator=(const TPaintTarget&) = delete;

  TGraphics& GetGraphics() { return *FGraphics; }
  // A strict target raises EGfxError for an image of the page that cannot be drawn.
  void SetStrict(bool AValue) { FStrict = AValue; }

  TRectF GetDeviceRect() const override { return FGraphics->GetDeviceRect(); }
  void SetAntiAlias(bool AValue) override { FGraphics->SetAntiAlias(AValue); }
  bool GetAntiAlias() const override { return FGraphics->GetAntiAlias(); }
  TStateToken Save() override { return FGraphics->Save(); }
  void Restore(TStateToken AToken) override { FGraphics->Restore(AToken); }
  TMatrix GetWorldTransform() const override { return FGraphics->GetWorldTransform(); }
  void SetWorldTransform(const TMatrix& AMatrix) override { FGraphics->SetWorldTransform(AMatrix); }
  void IntersectClip(const TPath& APath) override { FGraphics->IntersectClip(APath); }
  void IntersectClipStroke(const TPath& APath, const TPen& APen) override { FGraphics->IntersectClipStroke(APath, APen); }
  TRectF GetClipBounds() const override { return FGraphics->GetClipBounds(); }
  void FillPath(const TPath& APath, const TBrush& ABrush) override { FGraphics->FillPath(APath, ABrush); }
  void StrokePath(const TPath& APath, const TPen& APen) override { FGraphics->StrokePath(APath, APen); }
  void FillGlyph(const void* AKey, const TPath& APath, TColor AColor, const TMatrix& APathToUser) override;
  void FillClip(const TBrush& ABrush) override { FGraphics->FillClip(ABrush); }
  void FillDeviceRect(const TRectF& ARect, TColor AColor) override { FGraphics->FillDeviceRect(ARect, AColor); }
  void DrawImage(TImageRef AImage, const TRectF& ADest, bool AInterpolate, double AOpacity = 1) override;
  void DrawPicture(const TPicture& APicture, const TMatrix& AFrameToDevice) override;
  void ImageNotDrawn(const std::string& AReason) override;
  std::unique_ptr<TLayer> NewLayer(TColor ABackground) override;
  void DrawLayer(std::unique_ptr<TLayer> AContent, std::unique_ptr<TLayer> AMask, TMaskKind AKind) override;

private:
  class TBitmapLayer;
  // The device's own pixels (those of the paint device, whatever its pixel ratio).
  QRectF DevicePixels() const;
  // APart of a one-bit or one-byte image, in 32-bit strips.
  void DrawCompact(const QImage& AImage, const QRect& APart, const TRectF& ADest, bool AInterpolate, double AOpacity);

  std::unique_ptr<TGraphics> FGraphics;
  QTransform FToPixels;  // device space to the paint device's own pixels
  std::unique_ptr<TGlyphCache> FOwnGlyphs;
  TGlyphCache* FGlyphs;
  bool FStrict = false;
};

}  // namespace gfx
