#pragma once
// The path under construction in the content parser, in the flipped page space (every
// content point (x, y) is used as (x, -y)), with the flags that the painting operators and
// the element builders read.
#include <string>

#include <QPainterPath>
#include <QPointF>

#include "legacy/search/kxGraphicsTypes.h"

namespace legacy {

// Path segments kept at most before painting; content that builds a path without ever
// painting it stops growing there (later segments are dropped).
inline constexpr int cMaxPathElements = 1 << 20;

// A rectangle operand as the path operator normalises it: left edge, top edge (flipped
// space), and positive width and height.
struct TkxNormalRect {
  double Left, Top, Width, Height;
};
TkxNormalRect NormaliseRectangle(double AX, double AY, double AW, double AH);

class TkxContentPath {
public:
  void MoveTo(double AX, double AY);
  void LineTo(double AX, double AY);
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3);
  void CurveToInitial(double AX2, double AY2, double AX3, double AY3);
  void CurveToFinal(double AX1, double AY1, double AX3, double AY3);
  void Rectangle(double AX, double AY, double AW, double AH);
  void ClosePath();
  // The start of the next segment: the last point when the path is open, else the
  // subpath start.
  QPointF SegmentStart() const { return PathOpen ? LastPoint : SubpathStart; }
  // Empties the path, as every painting operator does at its end.
  void Clear();

  QPainterPath Path;
  QPointF SubpathStart;
  QPointF LastPoint;
  bool PathOpen = false;
  bool PathClosed = false;
  bool FilledAndStroked = false;
  bool ClipNonZero = false;
  bool ClipEvenOdd = false;
  // The operand of the last d: the array glued to its phase, "[3 2]0".
  std::string DashText;

private:
  bool Full() const { return Path.elementCount() >= cMaxPathElements; }
};

// Sets APen's dash from the dash text ("[3 2]0"); see the dash operator.
void ApplyDashPattern(TkxPen& APen, const std::string& ADashText, double ALineWidth);

struct TkxDecomposedMatrix {
  double Angle = 0;
  double ScaleX = 0;
  double ScaleY = 0;
};
// Angle in degrees (whole in the general case) and the two scales of the linear part.
TkxDecomposedMatrix DecomposeMatrix(double AM11, double AM12, double AM21, double AM22);

}  // namespace legacy
