// Path construction (m l c v y h re), painting (S s f F f* B B* b b* n) and clipping
// (W W*).
#include "engine/content/PDContentStream.h"
#include "engine/content/PDExportDevice.h"
#include "engine/content/PDState.h"

namespace pdcore {

namespace {

// A rectangle side of exactly 0 is drawn this wide, so that it stays visible.
constexpr double kMinRectangleSide = 0.2;

}  // namespace

void TkxPDContentStream::OpMoveTo(const TkxArgumentList& Args, int32_t) {
  FState->MoveTo(Args[0].GetNumber(), Args[1].GetNumber());
}

// Without a current point a segment has nowhere to start, so the operator is ignored; the curve
// operators and h do the same.
void TkxPDContentStream::OpLineTo(const TkxArgumentList& Args, int32_t) {
  if (FState->GetIsCurrentPoint()) FState->LineTo(Args[0].GetNumber(), Args[1].GetNumber());
}

void TkxPDContentStream::OpCurveTo(const TkxArgumentList& Args, int32_t) {
  if (FState->GetIsCurrentPoint())
    FState->CurveTo(Args[0].GetNumber(), Args[1].GetNumber(), Args[2].GetNumber(), Args[3].GetNumber(),
                    Args[4].GetNumber(), Args[5].GetNumber());
}

// The current point doubles as the first control point, so the four operands supply the second
// control point and the end.
void TkxPDContentStream::OpCurveTo1(const TkxArgumentList& Args, int32_t) {
  if (FState->GetIsCurrentPoint())
    FState->CurveTo(FState->GetCurX(), FState->GetCurY(), Args[0].GetNumber(), Args[1].GetNumber(),
                    Args[2].GetNumber(), Args[3].GetNumber());
}

// The end point doubles as the second control point: operands 1 2 3 4 become CurveTo(1, 2, 3, 4,
// 3, 4).
void TkxPDContentStream::OpCurveTo2(const TkxArgumentList& Args, int32_t) {
  if (FState->GetIsCurrentPoint())
    FState->CurveTo(Args[0].GetNumber(), Args[1].GetNumber(), Args[2].GetNumber(), Args[3].GetNumber(),
                    Args[2].GetNumber(), Args[3].GetNumber());
}

void TkxPDContentStream::OpClosePath(const TkxArgumentList&, int32_t) {
  if (FState->GetIsCurrentPoint()) FState->ClosePath();
}

// Needs no current point, since its own MoveTo sets one. For 10 20 0 30 the width becomes 0.2 and
// the corners are (10, 20), (10.2, 20), (10.2, 50) and (10, 50). Negative sides are kept and run
// the other way from (x, y).
void TkxPDContentStream::OpRectangle(const TkxArgumentList& Args, int32_t) {
  const double x = Args[0].GetNumber();
  const double y = Args[1].GetNumber();
  double width = Args[2].GetNumber();
  double height = Args[3].GetNumber();
  if (width == 0) width = kMinRectangleSide;
  if (height == 0) height = kMinRectangleSide;
  FState->MoveTo(x, y);
  FState->LineTo(x + width, y);
  FState->LineTo(x + width, y + height);
  FState->LineTo(x, y + height);
  FState->ClosePath();
}

// Applies the clip that W or W* left in FClip, then drops both clip and path. The clip must reach
// the device before ClearPath, because the device is handed the state that still holds the path.
void TkxPDContentStream::DoEndPath() {
  if (FState->GetIsCurrentPoint() && FClip != clipNone) {
    if (FClip == clipNormal) FExportDev->Clip(FState);
    else FExportDev->EvenOddClip(FState);
  }
  FClip = clipNone;
  FState->ClearPath();
}

// Common body of the painting operators. Closing comes first so that fill and stroke both see the
// closed path, and filling precedes stroking so that the stroke lies on top. AEvenOdd matters only
// together with AFill.
void TkxPDContentStream::Paint(bool AClose, bool AFill, bool AEvenOdd, bool AStroke) {
  if (!FState->GetIsCurrentPoint()) return;
  // A lone move gives a current point but no path: nothing is painted, yet DoEndPath still runs
  // and clears it.
  if (FState->GetIsCurrentPath()) {
    if (AClose) FState->ClosePath();
    if (AFill) {
      if (AEvenOdd) FExportDev->EvenOddFill(FState);
      else FExportDev->Fill(FState);
    }
    if (AStroke) FExportDev->Stroke(FState);
  }
  DoEndPath();
}

void TkxPDContentStream::OpStroke(const TkxArgumentList&, int32_t) { Paint(false, false, false, true); }
void TkxPDContentStream::OpCloseStroke(const TkxArgumentList&, int32_t) { Paint(true, false, false, true); }
void TkxPDContentStream::OpFill(const TkxArgumentList&, int32_t) { Paint(false, true, false, false); }
void TkxPDContentStream::OpEOFill(const TkxArgumentList&, int32_t) { Paint(false, true, true, false); }
void TkxPDContentStream::OpFillStroke(const TkxArgumentList&, int32_t) { Paint(false, true, false, true); }
void TkxPDContentStream::OpEOFillStroke(const TkxArgumentList&, int32_t) { Paint(false, true, true, true); }
void TkxPDContentStream::OpCloseFillStroke(const TkxArgumentList&, int32_t) { Paint(true, true, false, true); }
void TkxPDContentStream::OpCloseEOFillStroke(const TkxArgumentList&, int32_t) { Paint(true, true, true, true); }
void TkxPDContentStream::OpEndPath(const TkxArgumentList&, int32_t) { DoEndPath(); }
// Only notes the rule; the clip takes effect in DoEndPath, after the painting operator has drawn.
// In W f the fill is thus not yet limited by the new clip. Of W and W* before one painting
// operator, the later wins.
void TkxPDContentStream::OpClip(const TkxArgumentList&, int32_t) { FClip = clipNormal; }
void TkxPDContentStream::OpEOClip(const TkxArgumentList&, int32_t) { FClip = clipEO; }

}  // namespace pdcore
