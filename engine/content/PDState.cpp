/*
 * Holds the drawing state that a content stream changes step by step, and the save stack around
 * it. The constructor derives the CTM and the pixel size of the page from resolution, rotation and
 * page box; ConcatCTM then multiplies further matrices in, and the transform methods read the
 * result. Save links a copy to the state it came from, and Restore goes back along that link, so
 * callers must continue with the pointer these two return. Colour spaces are raw pointers with an
 * ownership flag beside them: a copy shares them without owning them, and the setters and the
 * destructor release through that flag.
 */
#include "engine/content/PDState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content/PDDeviceColorSpaces.h"
#include "engine/document/PDRect.h"

namespace pdcore {

namespace {

// Infinite values end up at the limit too, which keeps repeated scaling from overflowing the
// matrix.
double Clamped(double AValue) {
  if (AValue > kxMaxCTMComponent) return kxMaxCTMComponent;
  if (AValue < -kxMaxCTMComponent) return -kxMaxCTMComponent;
  return AValue;
}

}  // namespace

TkxPDState::TkxPDState(double AHDPI, double AVDPI, int32_t ARotate, const TkxPDRect* APageBox)
    : FvDPI(AVDPI), FhDPI(AHDPI), FRotate(ARotate) {
  if (APageBox) {
    FX1 = APageBox->GetLeft();
    FY1 = APageBox->GetTop();
    FX2 = APageBox->GetRight();
    FY2 = APageBox->GetBottom();
    // Corners may come in either order; after the swaps FX1 <= FX2 and FY1 <= FY2, so the page
    // size is not negative for positive resolutions.
    if (FX1 > FX2) std::swap(FX1, FX2);
    if (FY1 > FY2) std::swap(FY1, FY2);
  } else {
    FX2 = kxDefaultStateBoxWidth;
    FY2 = kxDefaultStateBoxHeight;
  }
  // User space has 72 units to the inch, so 144 dpi gives a scale of 2.
  const double sx = AHDPI / 72;
  const double sy = AVDPI / 72;
  switch (ARotate) {
    case 90:
      // Width and height trade places for 90 and 270. At 72 dpi with the box 0 0 612 792, the
      // point (0, 0) goes to (0, 612) and (612, 792) to (792, 0), on a page of 792 × 612 pixels.
      FCTM.SetValues(0, -sy, sx, 0, -sx * FY1, sy * FX2);
      FPageWidth = sx * (FY2 - FY1);
      FPageHeight = sy * (FX2 - FX1);
      break;
    case 180:
      FCTM.SetValues(-sx, 0, 0, -sy, sx * FX2, sy * FY2);
      FPageWidth = sx * (FX2 - FX1);
      FPageHeight = sy * (FY2 - FY1);
      break;
    case 270:
      FCTM.SetValues(0, sy, -sx, 0, sx * FY2, -sy * FX1);
      FPageWidth = sx * (FY2 - FY1);
      FPageHeight = sy * (FX2 - FX1);
      break;
    // Any other value, such as 0, 45 or -90, is laid out unturned, though FRotate keeps the number
    // as given.
    default:
      FCTM.SetValues(sx, 0, 0, sy, -sx * FX1, -sy * FY1);
      FPageWidth = sx * (FX2 - FX1);
      FPageHeight = sy * (FY2 - FY1);
      break;
  }
  FFillColorSpace = new TkxPDDeviceGrayColorSpace();
  FStrokeColorSpace = new TkxPDDeviceGrayColorSpace();
  FFillCSOwned = FStrokeCSOwned = true;
}

TkxPDState::~TkxPDState() {
  ReleaseColorSpace(FStrokeColorSpace, FStrokeCSOwned);
  ReleaseColorSpace(FFillColorSpace, FFillCSOwned);
}

// Both ownership flags stay false in the copy, so its destructor leaves the shared colour spaces
// alone. In return, the state that owns them must keep them alive for as long as the copy uses
// them. A new member has to be added here by hand, or copies start with its default.
std::unique_ptr<TkxPDState> TkxPDState::Copy() const {
  std::unique_ptr<TkxPDState> copy(new TkxPDState());
  copy->FSavedStateNeeded = true;
  copy->FSaved = FSaved;
  copy->FSaveLevel = FSaveLevel;
  copy->FX1 = FX1;
  copy->FY1 = FY1;
  copy->FX2 = FX2;
  copy->FY2 = FY2;
  copy->FhDPI = FhDPI;
  copy->FvDPI = FvDPI;
  copy->FPageWidth = FPageWidth;
  copy->FPageHeight = FPageHeight;
  copy->FLineJoin = FLineJoin;
  copy->FLineLength = FLineLength;
  copy->FLineStart = FLineStart;
  copy->FLineWidth = FLineWidth;
  copy->FLineCap = FLineCap;
  copy->FFontSize = FFontSize;
  copy->FStrokeAdjust = FStrokeAdjust;
  copy->FLineX = FLineX;
  copy->FLineY = FLineY;
  copy->FHorizScaling = FHorizScaling;
  copy->FFillOverprint = FFillOverprint;
  copy->FStrokeOverPrint = FStrokeOverPrint;
  copy->FCurX = FCurX;
  copy->FCurY = FCurY;
  copy->FWordSpace = FWordSpace;
  copy->FCharSpace = FCharSpace;
  copy->FMiterLimit = FMiterLimit;
  copy->FStrokeOpacity = FStrokeOpacity;
  copy->FFillOpacity = FFillOpacity;
  copy->FFlatness = FFlatness;
  copy->FRender = FRender;
  copy->FIsCurrentPoint = FIsCurrentPoint;
  copy->FIsCurrentPath = FIsCurrentPath;
  copy->FLeading = FLeading;
  copy->FPageNumber = FPageNumber;
  copy->FFillColor = FFillColor;
  copy->FStrokeColor = FStrokeColor;
  copy->FRise = FRise;
  copy->FGSSMaskOwned = FGSSMaskOwned;
  copy->FPath = FPath;
  copy->FCTM.Assign(FCTM);
  copy->FTextMatrix.Assign(FTextMatrix);
  if (FLineLength > 0) copy->FLineDash.assign(FLineDash.begin(), FLineDash.begin() + FLineLength);
  copy->FFont = FFont;
  copy->FFillColorSpace = FFillColorSpace;
  copy->FStrokeColorSpace = FStrokeColorSpace;
  copy->FFillPattern = FFillPattern;
  copy->FStrokePattern = FStrokePattern;
  copy->FPatternParentTransform = FPatternParentTransform;
  return copy;
}

std::shared_ptr<TkxPDState> TkxPDState::Save(const std::shared_ptr<TkxPDState>& AState) {
  std::shared_ptr<TkxPDState> saved = AState->Copy();
  // Replaces the link taken over by Copy, which would skip AState. Holding AState here also keeps
  // alive the colour spaces it owns while the copy uses them. Levels count up from 0: the first
  // save gives 1, a nested one 2.
  saved->FSaved = AState;
  saved->FSaveLevel = AState->FSaveLevel + 1;
  return saved;
}

// A restore without a matching save changes nothing. Otherwise the path under construction and the
// positions are carried down, since they are not undone by a restore; matrices, colours and the
// other values are those of the saved state. The swap leaves AState with the saved state's old
// path.
std::shared_ptr<TkxPDState> TkxPDState::Restore(const std::shared_ptr<TkxPDState>& AState) {
  if (!AState->FSaved) return AState;
  std::shared_ptr<TkxPDState> saved = AState->FSaved;
  std::swap(saved->FPath, AState->FPath);
  saved->FCurX = AState->FCurX;
  saved->FCurY = AState->FCurY;
  saved->FLineX = AState->FLineX;
  saved->FLineY = AState->FLineY;
  return saved;
}

// The components are read into locals first, so AMatrix may be the CTM itself. The new matrix
// applies before the old one: with a CTM that scales by 2, a translation by (10, 5) adds (20, 10)
// to the offset.
void TkxPDState::ConcatCTM(const TkxPDMatrix& AMatrix) {
  const double a = AMatrix.GetM11(), b = AMatrix.GetM12(), c = AMatrix.GetM21(), d = AMatrix.GetM22();
  const double e = AMatrix.GetDx(), f = AMatrix.GetDy();
  const double A = FCTM.GetM11(), B = FCTM.GetM12(), C = FCTM.GetM21(), D = FCTM.GetM22();
  const double E = FCTM.GetDx(), F = FCTM.GetDy();
  FCTM.SetValues(Clamped(a * A + b * C), Clamped(a * B + b * D), Clamped(c * A + d * C), Clamped(c * B + d * D),
                 Clamped(e * A + f * C + E), Clamped(e * B + f * D + F));
}

void TkxPDState::Transform(double X1, double Y1, double& X2, double& Y2) const {
  X2 = FCTM.GetM11() * X1 + FCTM.GetM21() * Y1 + FCTM.GetDx();
  Y2 = FCTM.GetM12() * X1 + FCTM.GetM22() * Y1 + FCTM.GetDy();
}

// For distances and directions: the translation is left out. Inputs are passed by value, so the
// results may go into the same variables.
void TkxPDState::TransformDelta(double X1, double Y1, double& X2, double& Y2) const {
  X2 = FCTM.GetM11() * X1 + FCTM.GetM21() * Y1;
  Y2 = FCTM.GetM12() * X1 + FCTM.GetM22() * Y1;
}

void TkxPDState::TextTransformDelta(double X1, double Y1, double& X2, double& Y2) const {
  X2 = FTextMatrix.GetM11() * X1 + FTextMatrix.GetM21() * Y1;
  Y2 = FTextMatrix.GetM12() * X1 + FTextMatrix.GetM22() * Y1;
}

// Offsets are zero, so the caller must place the glyph itself. With an identity text matrix, font
// size 12 and a CTM that scales by 2, the result is [24 0 0 24 0 0].
std::unique_ptr<TkxPDMatrix> TkxPDState::GetFontTransMatrix() const {
  const TkxPDMatrix& t = FTextMatrix;
  const TkxPDMatrix& m = FCTM;
  return std::make_unique<TkxPDMatrix>(
      (t.GetM11() * m.GetM11() + t.GetM12() * m.GetM21()) * FFontSize,
      (t.GetM11() * m.GetM12() + t.GetM12() * m.GetM22()) * FFontSize,
      (t.GetM21() * m.GetM11() + t.GetM22() * m.GetM21()) * FFontSize,
      (t.GetM21() * m.GetM12() + t.GetM22() * m.GetM22()) * FFontSize, 0, 0);
}

// Being a length, the result is never negative and a rotation does not change it. Size 12 under a
// scale of 2 gives u = 0, v = 12, then x = 0, y = 24, so 24.
double TkxPDState::GetTransformedFontSize() const {
  const double u = FTextMatrix.GetM21() * FFontSize;
  const double v = FTextMatrix.GetM22() * FFontSize;
  const double x = FCTM.GetM11() * u + FCTM.GetM21() * v;
  const double y = FCTM.GetM12() * u + FCTM.GetM22() * v;
  return std::sqrt(x * x + y * y);
}

// The path and the current point both get the adjusted y, so they stay in step.
void TkxPDState::MoveTo(double X, double Y) {
  const double y = RaisedY(Y);
  FPath.MoveTo(X, y);
  FCurX = X;
  FCurY = y;
}

void TkxPDState::LineTo(double X, double Y) {
  const double y = RaisedY(Y);
  FPath.LineTo(X, y);
  FCurX = X;
  FCurY = y;
}

void TkxPDState::CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  FPath.CurveTo(X1, Y1, X2, Y2, X3, Y3);
  FCurX = X3;
  FCurY = Y3;
}

void TkxPDState::ClosePath() {
  FPath.Close();
  // Read after closing, because the path decides which point is its last one then.
  FCurX = FPath.LastX();
  FCurY = FPath.LastY();
}

void TkxPDState::ClearPath() { FPath.Clear(); }

// APath is the state's own value, so the swap hands the old path back without copying it. The
// current point is not updated.
TkxPDPath TkxPDState::SetPath(TkxPDPath APath) {
  std::swap(FPath, APath);
  return APath;
}

void TkxPDState::TextMoveTo(double Tx, double Ty) {
  const double y = RaisedY(Ty);
  FLineX = FCurX = Tx;
  FLineY = FCurY = y;
}

// Sets the line start only, with y as given; the current point stays where it is.
void TkxPDState::TextSetPos(double Tx, double Ty) {
  FLineX = Tx;
  FLineY = Ty;
}

// Moves the current point only, so the next line still starts from the old line start.
void TkxPDState::TextShift(double Tx, double Ty) {
  FCurX += Tx;
  FCurY += Ty;
}

void TkxPDState::Shift(double Dx, double Dy) {
  FCurX += Dx;
  FCurY += Dy;
}

void TkxPDState::SetLineDash(const TkxDashArray& ADash, int32_t ALength, double AStart) {
  // Limits the count to the elements present: 5 for a three-element array becomes 3. The negative
  // case is tested first because the cast to size_t would turn it into a huge number. FLineLength
  // thus equals the size of FLineDash, which Copy relies on when it takes that many elements.
  const size_t length = ALength < 0 ? 0 : std::min(static_cast<size_t>(ALength), ADash.size());
  FLineDash.assign(ADash.begin(), ADash.begin() + static_cast<std::ptrdiff_t>(length));
  FLineLength = static_cast<int32_t>(length);
  FLineStart = AStart;
}

void TkxPDState::GetLineDash(TkxDashArray& ADash, int32_t& ALength, double& AStart) const {
  ADash = FLineDash;
  ALength = FLineLength;
  AStart = FLineStart;
}

void TkxPDState::GetFillGray(int32_t& AGray) const {
  AGray = 0;
  if (FFillColorSpace) FFillColorSpace->GetGray(FFillColor, AGray);
}

void TkxPDState::GetStrokeGray(int32_t& AGray) const {
  AGray = 0;
  if (FStrokeColorSpace) FStrokeColorSpace->GetGray(FStrokeColor, AGray);
}

void TkxPDState::GetFillCMYK(TkxCMYK& ACMYK) const {
  ACMYK = {};
  if (FFillColorSpace) FFillColorSpace->GetCMYK(FFillColor, ACMYK);
}

void TkxPDState::GetStrokeCMYK(TkxCMYK& ACMYK) const {
  ACMYK = {};
  if (FStrokeColorSpace) FStrokeColorSpace->GetCMYK(FStrokeColor, ACMYK);
}

void TkxPDState::GetFillRGB(TkxRGB& ARGB) const {
  // The null test must come first, as GetMode is called on the space.
  if (!FFillColorSpace || FFillColorSpace->GetMode() == csPattern) {
    ARGB = {FFillColor.Comps[0], FFillColor.Comps[1], FFillColor.Comps[2]};
    return;
  }
  FFillColorSpace->GetRGB(FFillColor, ARGB);
}

void TkxPDState::GetStrokeRGB(TkxRGB& ARGB) const {
  ARGB = {};
  if (FStrokeColorSpace) FStrokeColorSpace->GetRGB(FStrokeColor, ARGB);
}

void TkxPDState::SetFillColorSpace(TkxPDColorSpace* AValue) {
  // Without this return, setting the same owned space again would free it and then store the dead
  // pointer.
  if (AValue == FFillColorSpace) return;
  ReleaseColorSpace(FFillColorSpace, FFillCSOwned);
  // Cleared only after the release, which needs the old flag. To hand a space over, call
  // SetFillCSOwned(true) after this method, not before. FFillColor keeps its old components, so
  // set a colour that suits the new space.
  FFillCSOwned = false;
  FFillColorSpace = AValue;
}

// Follows the same order as the fill version, with the stroke's own flag.
void TkxPDState::SetStrokeColorSpace(TkxPDColorSpace* AValue) {
  if (AValue == FStrokeColorSpace) return;
  ReleaseColorSpace(FStrokeColorSpace, FStrokeCSOwned);
  FStrokeCSOwned = false;
  FStrokeColorSpace = AValue;
}

}  // namespace pdcore
