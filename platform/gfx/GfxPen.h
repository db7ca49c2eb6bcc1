#pragma once
// A pen: what a stroke draws with. Pens are values handed to each stroke, never state
// of the surface, so saving and restoring the surface cannot change them.
#include <QPen>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

// Flat ends at the path's end points, round ends, or square ends that reach half the
// width beyond them. Every dash takes the same ends.
enum class TLineCap : uint8_t { Flat, Round, Square };
// Where segments meet: a sharp corner (cut off as a bevel where it would pass the miter
// limit), a round one, or a bevel.
enum class TLineJoin : uint8_t { Miter, Round, Bevel };

struct TPen {
  TColor Color = cBlack;
  // In the coordinates of the stroked path; 0 is the thinnest line the surface can draw.
  double Width = 1;
  TLineCap Cap = TLineCap::Flat;
  TLineJoin Join = TLineJoin::Miter;
  // Most the ratio of a miter's length to the line width may reach.
  double MiterLimit = 10;
  // Lengths of dashes and gaps in turn, in the coordinates of the stroked path, repeated
  // along each figure from its start; an odd count repeats with the roles exchanged.
  // Empty: a solid line. A pattern with a negative length, or with nothing but zeros, is
  // drawn solid.
  std::vector<double> Dash;
  // How far into the pattern each figure starts, in the same units.
  double DashPhase = 0;

  bool IsDashed() const;
  // The solid pen the surface strokes with; dashes are cut from the path beforehand
  // (CutDashes), so the surface never measures them itself. Its width is Width ÷
  // AWidthDivisor (a usable width is positive and finite; anything else is 0).
  QPen ToQtSolid(double AWidthDivisor = 1) const;
  // The width as a usable number: 0 for one that is negative or not finite.
  double UsableWidth() const { return Width > 0 && Width < 1e300 ? Width : 0; }
};

}  // namespace gfx
