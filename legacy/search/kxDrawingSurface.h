#pragma once
// The drawing surface of the text search: the world transform, the clip and the states
// saved from them, as the content parser keeps them. Positions of page elements are read
// back from the world transform. The search needs no pixels, so the drawing calls only
// count what would have been drawn.
#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace legacy {

// Saved surface states kept at most; beyond it the oldest are forgotten (restoring one of
// them then does nothing).
inline constexpr size_t cMaxSurfaceStates = 4096;

class TkxDrawingSurface {
public:
  const QTransform& GetTransform() const { return FWorld; }
  void SetTransform(const QTransform& AMatrix) { FWorld = AMatrix; }
  void ResetTransform() { FWorld.reset(); }
  // Prepending: AMatrix acts on points before the current world transform.
  void MultiplyTransform(const QTransform& AMatrix) { FWorld = AMatrix * FWorld; }
  void TranslateTransform(double ADx, double ADy) { FWorld = QTransform::fromTranslate(ADx, ADy) * FWorld; }
  void ScaleTransform(double ASx, double ASy) { FWorld = QTransform::fromScale(ASx, ASy) * FWorld; }

  // A token for Restore; 0 is never given out.
  uint32_t Save();
  // Brings back the state saved under AToken and forgets it and every later one; an
  // unknown token changes nothing.
  void Restore(uint32_t AToken);
  size_t SavedStateCount() const { return FSaved.size(); }

  // The clip's bounds in device space; none means unclipped. Only the bounds are kept:
  // the search reads nothing finer, and exact path intersection could grow without limit.
  bool HasClip() const { return FHasClip; }
  const QRectF& GetClip() const { return FClip; }
  void IntersectClip(const QPainterPath& APath);
  void ResetClip();

  // Settings of the surface, kept for whoever measures text on it.
  int32_t SmoothingMode = 0;
  int32_t PageUnit = 0;
  int32_t TextContrast = 0;
  int32_t PixelOffsetMode = 0;
  int32_t TextRenderingHint = 0;

  // What was drawn, counted.
  void DrawString() { ++FStringsDrawn; }
  void FillPath() { ++FPathsFilled; }
  void StrokePath() { ++FPathsStroked; }
  void DrawImage() { ++FImagesDrawn; }
  int64_t StringsDrawn() const { return FStringsDrawn; }
  int64_t PathsFilled() const { return FPathsFilled; }
  int64_t PathsStroked() const { return FPathsStroked; }
  int64_t ImagesDrawn() const { return FImagesDrawn; }

private:
  struct TSavedState {
    uint32_t Token;
    QTransform World;
    QRectF Clip;
    bool HasClip;
  };
  QTransform FWorld;
  QRectF FClip;
  bool FHasClip = false;
  std::vector<TSavedState> FSaved;
  uint32_t FNextToken = 1;
  int64_t FStringsDrawn = 0, FPathsFilled = 0, FPathsStroked = 0, FImagesDrawn = 0;
};

}  // namespace legacy
