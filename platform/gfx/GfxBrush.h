#pragma once
// A brush: what a fill paints with. Solid colours, linear gradients between two points,
// radial gradients between two circles, and a tiled picture. Gradients are given in
// their own space, placed in the coordinates of the filled path by a matrix; where an
// end is not extended, nothing is painted beyond it. Brushes are values handed to each
// fill, never state of the surface.
#include <QBrush>
#include <QImage>
#include <memory>
#include <vector>

#include "platform/gfx/GfxRadial.h"
#include "platform/gfx/GfxTypes.h"

namespace gfx {

struct TGradientStop {
  double Position = 0;  // 0 at the start of the gradient, 1 at its end
  TColor Color;
};

enum class TBrushKind : uint8_t { Solid, LinearGradient, RadialGradient, Texture };

// What a brush was made from, so that it can be made again (a recorded picture keeps
// brushes so).
struct TBrushSpec {
  TBrushKind Kind = TBrushKind::Solid;
  TColor Color = cBlack;  // of a solid brush
  // Linear: X0, Y0, X1, Y1; radial: X0, Y0, R0, X1, Y1, R1.
  double Coords[6] = {0, 0, 0, 0, 0, 0};
  std::vector<TGradientStop> Stops;
  bool ExtendStart = false, ExtendEnd = false;
  TMatrix Placement;  // gradient or tile space to user space
  QImage Tile;
};

class TBrush {
public:
  // Opaque black.
  TBrush() : TBrush(cBlack) {}
  TBrush(TColor AColor);  // NOLINT: a colour is a brush

  // From (AX0, AY0) at position 0 to (AX1, AY1) at 1, lines of one colour standing across
  // the axis. AStops are sorted by position; positions outside 0 to 1 are clamped.
  static TBrush Linear(double AX0, double AY0, double AX1, double AY1, const std::vector<TGradientStop>& AStops,
                       bool AExtendStart, bool AExtendEnd, const TMatrix& AGradientToUser = {});
  // Circles moving from (AX0, AY0, AR0) at position 0 to (AX1, AY1, AR1) at 1; where
  // circles overlap, the later one shows.
  static TBrush Radial(double AX0, double AY0, double AR0, double AX1, double AY1, double AR1,
                       const std::vector<TGradientStop>& AStops, bool AExtendStart, bool AExtendEnd,
                       const TMatrix& AGradientToUser = {});
  // The image repeated in both directions; one image pixel is one unit of the tile space,
  // which ATileToUser places.
  static TBrush Texture(const QImage& ATile, const TMatrix& ATileToUser = {});

  TBrushKind GetKind() const { return FKind; }
  // The colour of a solid brush; for others, what the brush shows first.
  TColor GetColor() const { return FColor; }
  // A brush that paints nothing at all: a fully transparent colour, a gradient without
  // stops, with an axis that is a point, with both radii 0, or whose geometry or placement
  // holds a number that is not finite or beyond cMaxGradientMagnitude.
  bool IsInvisible() const { return FInvisible; }
  const QBrush& ToQt() const { return FBrush; }
  // A radial gradient that the surface paints itself because Qt's rule would paint
  // something else (GfxRadial.h); null for every other brush.
  const TRadialGeometry* GetOwnRaster() const { return FOwnRaster ? &FRadial : nullptr; }
  const std::vector<TGradientStop>& GetStops() const { return FStops; }
  // What the brush was made from; the same brush again from it.
  TBrushSpec GetSpec() const;
  static TBrush FromSpec(const TBrushSpec& ASpec);

private:
  QBrush FBrush;
  TRadialGeometry FRadial;
  std::vector<TGradientStop> FStops;  // kept for a gradient painted by the surface
  bool FOwnRaster = false;
  TBrushKind FKind = TBrushKind::Solid;
  TColor FColor = cBlack;
  bool FInvisible = false;
  std::shared_ptr<const TBrushSpec> FSpec;  // of a brush other than a solid one
};

}  // namespace gfx
