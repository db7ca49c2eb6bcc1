/*
 * Measures runs of characters: their extents, the gaps inside and between them, and the distance
 * between baselines. Distances follow the direction from a character's origin to its end, so
 * rotated text is measured like level text.
 */
#include "engine/content/PDTextRuns.h"

#include <algorithm>
#include <cmath>

namespace pdcore {

void TkxFormatingTextElement::Finish() {
  if (FCharBoundingRect.empty()) return;
  FBoundingRect.SetWidth(FCharBoundingRect.back().GetRight() - FBoundingRect.GetLeft());
  double height = 0;
  for (const TkxFormatingRect& rect : FCharBoundingRect) height = std::max(height, rect.GetHeight());
  FBoundingRect.SetHeight(height);
}

// The added character has no advance, its origin and end being the same point, so a gap measured
// from it runs along the page's x.
void TkxFormatingTextElement::AddGap(char16_t AChar) {
  if (FCharBoundingRect.empty()) return;
  const TkxTextOrigin& last = FCharOrigins.back();
  Add(AChar, FCharBoundingRect.back().Widened(), {last.EndX, last.EndY, last.EndX, last.EndY});
}

double TkxFormatingTextElement::GapAfter(size_t AIndex) const {
  if (AIndex + 1 >= FCharOrigins.size()) return 0;
  return OriginGap(FCharOrigins[AIndex], FCharOrigins[AIndex + 1]);
}

double RunGap(const TkxFormatingTextElement& APrevious, const TkxFormatingTextElement& ANext) {
  if (APrevious.FCharOrigins.empty() || ANext.FCharOrigins.empty()) return 0;
  return OriginGap(APrevious.LastOrigin(), ANext.FirstOrigin());
}

double BaselineDistance(const TkxFormatingTextElement& A, const TkxFormatingTextElement& B) {
  if (A.FCharOrigins.empty() || B.FCharOrigins.empty()) return 0;
  const TkxTextOrigin& a = A.FirstOrigin();
  const TkxTextOrigin& b = B.FirstOrigin();
  double dx = a.EndX - a.X, dy = a.EndY - a.Y;
  const double length = std::hypot(dx, dy);
  // Without a direction the baseline counts as level. The negated test also catches NaN.
  if (!(length > 1e-9)) return std::fabs(b.Y - a.Y);
  // Cross product over length: for A from (0, 0) to (3, 4) and B at (5, 0), |0 * 3 - 5 * 4| / 5 =
  // 4.
  return std::fabs((b.Y - a.Y) * dx - (b.X - a.X) * dy) / length;
}

double OriginGap(const TkxTextOrigin& A, const TkxTextOrigin& B) {
  double dx = A.EndX - A.X, dy = A.EndY - A.Y;
  const double length = std::hypot(dx, dy);
  // A character without an advance: the text runs along the page's x.
  if (!(length > 1e-9)) return B.X - A.EndX;
  // With a unit direction, the dot product below is a length in page units.
  dx /= length;
  dy /= length;
  return (B.X - A.EndX) * dx + (B.Y - A.EndY) * dy;
}

}  // namespace pdcore
