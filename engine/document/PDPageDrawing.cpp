// The page drawing API: content streams of the page's own beneath or above its content,
// path primitives, shapes after the canvas of the class library, text and images, all
// written through the content writer.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDContents.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"

namespace pdcore {

namespace {

// TColor holds red in its lowest byte, then green, then blue: 0x00FF8040 gives red 0x40, green
// 0x80 and blue 0xFF.
uint8_t Red(TColor AColor) { return static_cast<uint8_t>(AColor & 0xFF); }
uint8_t Green(TColor AColor) { return static_cast<uint8_t>(AColor >> 8 & 0xFF); }
uint8_t Blue(TColor AColor) { return static_cast<uint8_t>(AColor >> 16 & 0xFF); }

// A missing pen or brush counts the same as a clear one, so callers may pass null to leave out the
// stroke or the fill.
bool Visible(const TPen* APen) { return APen && APen->Style != psClear; }
bool Visible(const TBrush* ABrush) { return ABrush && ABrush->Style != bsClear; }

// Ellipse arcs as cubic curves: the control distance of a quarter ellipse.
constexpr double kEllipseKappa = 0.5522847498;
// Longest piece, in degrees, that ArcPath draws with one cubic curve; a single curve strays
// further from the true ellipse as its angle grows.
constexpr double kQuarterTurn = 90;

}  // namespace

// Adds an empty stream for new drawing and wraps it and the existing content in separate q/Q
// pairs, so that neither inherits the other's matrix, clip or colours. Underlay gives q, drawing,
// Q, q, old content, Q; overlay gives q, old content, Q, q, drawing, Q. Each call adds five more
// streams, and drawing from an earlier call then counts as old content.
void TkxPDPage::SetRenderMode(TRenderMode ARenderMode) {
  // Cleared first, so that an early return below leaves no stream of an earlier call in use;
  // DrawingStream reports the null as a bad page.
  FCurrentCS = nullptr;
  TkxPDDictionary* dict = GetPageDict();
  TkxPDBaseDoc* doc = BaseDoc();
  if (!dict || !doc) return;
  if (!dict->LookUp("Contents")) {
    dict->SetKeyValue("Contents", std::make_unique<TkxPDArray>(dict->GetParentDoc()));
    // GetContents below must see the new array, not a state cached while the page had no
    // /Contents.
    DropContentsCache();
  }
  TkxPDContents* contents = GetContents();
  if (!contents) return;
  auto make = [&](const char* AText) {
    // Readers join the content streams of a page into one, so the line break keeps a q or Q apart
    // from the token that follows it.
    TkxPDBaseObject* object = AddNewObject(*doc, MakeDataStream(doc, 0, std::string(AText) + "\r\n"));
    return std::make_unique<TkxPDContentStream>(FParentDoc, this, object);
  };
  std::unique_ptr<TkxPDContentStream> current = make("");
  // The plain pointer is taken before the stream is moved into the contents; FCurrentCS later
  // refers to it without owning it.
  TkxPDContentStream* drawing = current.get();
  if (ARenderMode == rmUnderLay) {
    contents->AddStream(make("q"), true, 0);
    contents->AddStream(std::move(current), false, 1);
    contents->AddStream(make("Q"), false, 2);
    contents->AddStream(make("q"), false, 3);
    contents->AddStream(make("Q"), false, -1);
  } else {
    contents->AddStream(make("q"), true, 0);
    contents->AddStream(make("Q"), false, -1);
    contents->AddStream(make("q"), false, -1);
    contents->AddStream(std::move(current), false, -1);
    contents->AddStream(make("Q"), false, -1);
  }
  FCurrentCS = drawing;
}

// ---- Primitives

TkxPDContentStream& TkxPDPage::DrawingStream() {
  // Drawing without an earlier SetRenderMode goes above the page's content. The second test
  // catches the cases where SetRenderMode gave up: no page dictionary, no document or no contents.
  if (!FCurrentCS) SetRenderMode(rmOverLay);
  if (!FCurrentCS) throw PDModelException::ExBadPage();
  return *FCurrentCS;
}

// Page coordinates grow downwards from the top, native PDF ones upwards. Arcs and round corners
// are computed in native coordinates and pass true, since a second conversion would flip them
// back.
double TkxPDPage::NativeY(double AY, bool AIsNative) { return AIsNative ? AY : GetNativeYPos(AY); }

void TkxPDPage::MoveTo(double AX, double AY, bool AIsNative) {
  DrawingStream().MoveTo(AX, NativeY(AY, AIsNative));
  UpdatePDStreamLength();
}

void TkxPDPage::LineTo(double AX, double AY, bool AIsNative) {
  DrawingStream().LineTo(AX, NativeY(AY, AIsNative));
  UpdatePDStreamLength();
}

void TkxPDPage::CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, bool AIsNative) {
  DrawingStream().CurveTo(AX1, NativeY(AY1, AIsNative), AX2, NativeY(AY2, AIsNative), AX3, NativeY(AY3, AIsNative));
  UpdatePDStreamLength();
}

// Takes two opposite corners, not a corner and a size, and converts the Y of each on its own.
void TkxPDPage::Rectangle(double AX1, double AY1, double AX2, double AY2) {
  DrawingStream().Rectangle(AX1, GetNativeYPos(AY1), AX2, GetNativeYPos(AY2));
  UpdatePDStreamLength();
}

// Defines the path operators that take no arguments: each writes to the drawing stream under its
// own name and then updates the stream length.
#define PD_PAGE_FORWARD(NAME)      \
  void TkxPDPage::NAME() {         \
    DrawingStream().NAME();        \
    UpdatePDStreamLength();        \
  }
// ClosePath only closes the current subpath. The others finish the whole path, so a shape that is
// to be painted twice has to be built twice.
PD_PAGE_FORWARD(ClosePath)
PD_PAGE_FORWARD(FillPath)
PD_PAGE_FORWARD(StrokePath)
PD_PAGE_FORWARD(FillAndStrokePath)
PD_PAGE_FORWARD(CloseAndStrokePath)
PD_PAGE_FORWARD(CloseFillAndStrokePath)
PD_PAGE_FORWARD(EndPath)
#undef PD_PAGE_FORWARD

void TkxPDPage::SetPenColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  DrawingStream().SetPenColor(AR, AG, AB);
  UpdatePDStreamLength();
}

void TkxPDPage::SetBrushColor(uint8_t AR, uint8_t AG, uint8_t AB) {
  DrawingStream().SetBrushColor(AR, AG, AB);
  UpdatePDStreamLength();
}

void TkxPDPage::SetPenWidth(double AValue) {
  DrawingStream().SetPenWidth(AValue);
  UpdatePDStreamLength();
}

void TkxPDPage::SetOpacity(int32_t AStrokeValue, int32_t AFillValue) {
  DrawingStream().SetOpacity(AStrokeValue, AFillValue);
  UpdatePDStreamLength();
}

void TkxPDPage::SetTextRenderMode(TTextRenderMode AValue) {
  DrawingStream().SetTextRenderMode(AValue);
  UpdatePDStreamLength();
}

void TkxPDPage::SetEvenOddFillMode(bool AValue) { DrawingStream().SetEvenOddFillMode(AValue); }

void TkxPDPage::SetDashPattern(TPenStyle APenStyle, TkxPenJoinStyle APenJoinStyle, TkxPenCapStyle APenCapStyle) {
  // The three styles are handed over before SetDashPattern, which takes no arguments and so
  // depends on what the stream already holds.
  TkxPDContentStream& cs = DrawingStream();
  cs.SetPenStyle(APenStyle);
  cs.SetPenJoinStyle(APenJoinStyle);
  cs.SetPenCapStyle(APenCapStyle);
  cs.SetDashPattern();
  UpdatePDStreamLength();
}

void TkxPDPage::SetBrushStyle(const TBrush& ABrush) { DrawingStream().SetBrushStyle(ABrush.Style); }

void TkxPDPage::InsertImage(double AX, double AY, rtl::TStream* AStream, TkxOutFormat AImageFormat, bool AInLine,
                            double AWidth, double AHeight, int32_t AAngle, TkxImageOutFormat AOutFormat) {
  DrawingStream().InsertImage(AX, GetNativeYPos(AY), AStream, AImageFormat, AInLine, AWidth, AHeight, AAngle,
                              AOutFormat);
  UpdatePDStreamLength();
}

// ---- Pens, brushes and painting

void TkxPDPage::ApplyPen(const TPen* APen) {
  // With a null pen the stream keeps its previous width, colour and dash. Callers that paint
  // through Visible then leave the stroke out.
  if (!APen) return;
  SetPenWidth(APen->Width);
  SetPenColor(Red(APen->Color), Green(APen->Color), Blue(APen->Color));
  SetDashPattern(APen->Style, pjsNone, pcsNone);
}

void TkxPDPage::ApplyBrush(const TBrush* ABrush) {
  // Passes on the colour only; the shapes that also need the brush's style call SetBrushStyle
  // themselves.
  if (ABrush) SetBrushColor(Red(ABrush->Color), Green(ABrush->Color), Blue(ABrush->Color));
}

void TkxPDPage::ApplyColors(TColor APenColor, TColor ABrushColor) {
  // clNone is a marker, not a colour, so it must not reach the byte split; the stream keeps the
  // colour it had.
  if (APenColor != clNone) SetPenColor(Red(APenColor), Green(APenColor), Blue(APenColor));
  if (ABrushColor != clNone) SetBrushColor(Red(ABrushColor), Green(ABrushColor), Blue(ABrushColor));
}

void TkxPDPage::Paint(bool AFill, bool AStroke, bool AEndWhenNeither) {
  // When neither part is wanted, AEndWhenNeither decides: true ends the path without a mark, false
  // strokes it all the same.
  if (AFill && AStroke)
    FillAndStrokePath();
  else if (AFill)
    FillPath();
  else if (AStroke || !AEndWhenNeither)
    StrokePath();
  else
    EndPath();  // an unpainted path must still end before other operators
}

void TkxPDPage::PaintByPen(const TPen* APen, const TBrush* ABrush, bool AEndWhenNeither) {
  Paint(Visible(ABrush), Visible(APen), AEndWhenNeither);
}

void TkxPDPage::PaintByColors(TColor APenColor, TColor ABrushColor) {
  const bool fill = ABrushColor != clNone;
  // With both colours clNone the outline is still stroked, in the stream's current pen colour. One
  // of the two flags is therefore true in every case, and the final false has no effect.
  Paint(fill, APenColor != clNone || !fill, false);
}

// ---- Paths of the shapes (page coordinates unless said otherwise)

void TkxPDPage::PolygonPath(const TPDPoints& APoints, size_t ACount, bool AClose) {
  // A count larger than the list is cut to the list, so the loop below cannot read past its end.
  if (ACount > APoints.size()) ACount = APoints.size();
  if (ACount == 0) return;
  MoveTo(APoints[0].X, APoints[0].Y);
  for (size_t i = 1; i < ACount; ++i) LineTo(APoints[i].X, APoints[i].Y);
  if (AClose) {
    // The line back to the start is written out as well as closed: a triangle becomes one move,
    // three lines and a close.
    LineTo(APoints[0].X, APoints[0].Y);
    ClosePath();  // a wide pen joins at the first corner instead of leaving a notch
  }
}

// Four quarter curves from the lowest point through the right, top and left, back to the start.
// With centre (100, 100) and radii 50 and 20, the first runs from (100, 120) to (150, 100) with
// control points at about (127.6, 120) and (150, 111), each 0.5523 of a radius away from its end
// point.
void TkxPDPage::EllipsePath(double ACX, double ACY, double ARX, double ARY) {
  const double k = kEllipseKappa;
  MoveTo(ACX, ACY + ARY);
  CurveTo(ACX + k * ARX, ACY + ARY, ACX + ARX, ACY + k * ARY, ACX + ARX, ACY);
  CurveTo(ACX + ARX, ACY - k * ARY, ACX + k * ARX, ACY - ARY, ACX, ACY - ARY);
  CurveTo(ACX - k * ARX, ACY - ARY, ACX - ARX, ACY - k * ARY, ACX - ARX, ACY);
  CurveTo(ACX - ARX, ACY + k * ARY, ACX - k * ARX, ACY + ARY, ACX, ACY + ARY);
}

TkxPDPage::TArc TkxPDPage::ArcOf(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4,
                                 double AY4) {
  TArc arc;
  // Converted before anything is derived, so that centre, radii and angles are all native and
  // ArcPath can write them without converting again.
  const double y1 = GetNativeYPos(AY1), y2 = GetNativeYPos(AY2), y3 = GetNativeYPos(AY3), y4 = GetNativeYPos(AY4);
  arc.RX = std::fabs(AX1 - AX2) / 2;
  arc.RY = std::fabs(y1 - y2) / 2;
  arc.CX = (AX1 + AX2) / 2;
  arc.CY = (y1 + y2) / 2;
  // The 180 degrees match the minus signs in TArc::At. The loop below then lifts the end past the
  // start by whole turns: 270 and 200 become 270 and 560, a sweep of 290 degrees. Equal angles
  // give the full ellipse, not an empty arc.
  arc.Start = CalculateAngle(arc.CX, arc.CY, AX3, y3) + 180;
  arc.End = CalculateAngle(arc.CX, arc.CY, AX4, y4) + 180;
  while (arc.Start >= arc.End) arc.End += 360;
  return arc;
}

TPDPoint TkxPDPage::TArc::At(double ADegrees) const {
  // Angle 0 is the left end of the ellipse, 90 the bottom, 180 the right and 270 the top, so
  // growing angles run counterclockwise on the page.
  const double t = DegreesToRadians(ADegrees);
  return {CX - RX * std::cos(t), CY - RY * std::sin(t)};
}

// Native coordinates; the path continues from the arc's start.
void TkxPDPage::ArcPath(const TArc& AArc) {
  // Draws one piece of at most a quarter turn. It writes no move, so the current point must
  // already be at AFrom.
  auto segment = [&](double AFrom, double ATo) {
    const double m = DegreesToRadians(AFrom), o = DegreesToRadians(ATo);
    const double h = (o - m) / 2;
    // Control distance for half angle h, as a share of the radius. A quarter turn has h = 45
    // degrees and gives 0.5523, the same as kEllipseKappa. A zero angle would divide by zero.
    const double t = 4.0 / 3.0 * (1 - std::cos(h)) / std::sin(h);
    const TPDPoint end = AArc.At(ATo);
    // The control points lie on the tangents: the first ahead of the start, the second behind the
    // end. That makes neighbouring pieces meet without a corner.
    CurveTo(AArc.CX - AArc.RX * (std::cos(m) - t * std::sin(m)), AArc.CY - AArc.RY * (std::sin(m) + t * std::cos(m)),
            AArc.CX - AArc.RX * (std::cos(o) + t * std::sin(o)), AArc.CY - AArc.RY * (std::sin(o) - t * std::cos(o)),
            end.X, end.Y, true);
  };
  double a = AArc.Start;
  // A sweep of 200 degrees gives pieces of 90, 90 and 20. One of exactly 180 gives a piece of 90
  // here and leaves the other 90 to the last call.
  while (AArc.End - a > kQuarterTurn) {
    segment(a, a + kQuarterTurn);
    a += kQuarterTurn;
  }
  // Skips an empty rest, for which the control distance cannot be computed.
  if (a != AArc.End) segment(a, AArc.End);
}

// ---- Shapes. State operators come before the path: none may stand inside one.

void TkxPDPage::DrawLine(double AX1, double AY1, double AX2, double AY2, double APenWidth, TColor APenColor,
                         int32_t AOpacityStroke, int32_t AOpacityFill) {
  SetPenColor(Red(APenColor), Green(APenColor), Blue(APenColor));
  SetOpacity(AOpacityStroke, AOpacityFill);
  SetPenWidth(APenWidth);
  MoveTo(AX1, AY1);
  LineTo(AX2, AY2);
  StrokePath();
}

void TkxPDPage::DrawLine(double AX1, double AY1, double AX2, double AY2, const TPen* APen, int32_t AOpacityStroke,
                         int32_t AOpacityFill) {
  ApplyPen(APen);
  SetOpacity(AOpacityStroke, AOpacityFill);
  MoveTo(AX1, AY1);
  LineTo(AX2, AY2);
  // With a null or clear pen the path is ended unpainted, so it cannot leak into the next shape.
  Paint(false, Visible(APen), true);
}

void TkxPDPage::DrawRectangle(double AX1, double AY1, double AX2, double AY2, double APenWidth, TColor APenColor,
                              TColor ABrushColor, int32_t AOpacityStroke, int32_t AOpacityFill) {
  // clNone leaves its part unpainted, as with the other colour shapes: never white.
  ApplyColors(APenColor, ABrushColor);
  SetOpacity(AOpacityStroke, AOpacityFill);
  SetPenWidth(APenWidth);
  Rectangle(AX1, AY1, AX2, AY2);
  PaintByColors(APenColor, ABrushColor);
}

void TkxPDPage::DrawRectangle(double AX1, double AY1, double AX2, double AY2, const TPen* APen, const TBrush* ABrush,
                              int32_t AOpacityStroke, int32_t AOpacityFill) {
  ApplyPen(APen);
  ApplyBrush(ABrush);
  // SetBrushStyle takes a reference, so a null brush has to be kept away from it.
  if (ABrush) SetBrushStyle(*ABrush);
  SetOpacity(AOpacityStroke, AOpacityFill);
  Rectangle(AX1, AY1, AX2, AY2);
  PaintByPen(APen, ABrush, true);
}

void TkxPDPage::DrawEllipse(double ACenterX, double ACenterY, double AMajorRadius, double AMinorRadius,
                            double APenWidth, TColor APenColor, TColor ABrushColor, int32_t AOpacityStroke,
                            int32_t AOpacityFill) {
  SetPenWidth(APenWidth);
  SetOpacity(AOpacityStroke, AOpacityFill);
  ApplyColors(APenColor, ABrushColor);
  // The fill rule outlasts a shape in the stream, so it is set anew here instead of relying on the
  // last one used.
  SetEvenOddFillMode(true);
  EllipsePath(ACenterX, ACenterY, AMajorRadius, AMinorRadius);
  PaintByColors(APenColor, ABrushColor);
}

void TkxPDPage::DrawEllipse(double ACenterX, double ACenterY, double AMajorRadius, double AMinorRadius,
                            const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill) {
  SetOpacity(AOpacityStroke, AOpacityFill);
  ApplyPen(APen);
  ApplyBrush(ABrush);
  SetEvenOddFillMode(true);
  EllipsePath(ACenterX, ACenterY, AMajorRadius, AMinorRadius);
  PaintByPen(APen, ABrush, true);
}

void TkxPDPage::DrawPolygon(double ACenterX, double ACenterY, double ASideLength, int32_t ANumOfSides,
                            double APenWidth, TColor APenColor, TColor AFillColor, int32_t AOpacityStroke,
                            int32_t AOpacityFill) {
  // The count is a divisor below, so zero and negative values return before anything is written.
  if (ANumOfSides < 1) return;
  // Radius of the circle through the corners, from the length of one side: a hexagon of side 10
  // has radius 5 / sin(30°) = 10, a square of side 10 about 7.07.
  const double r = ASideLength / 2 / std::sin(std::numbers::pi / ANumOfSides);
  TPDPoints points;
  for (int32_t i = 0; i < ANumOfSides; ++i) {
    // The quarter turn added here puts the first corner straight above the centre, so a square
    // stands on its tip, with corners at the top, left, bottom and right. The sine is subtracted
    // because page Y grows downwards.
    const double phi = i * 2 * std::numbers::pi / ANumOfSides + std::numbers::pi / 2;
    points.push_back({ACenterX + r * std::cos(phi), ACenterY - r * std::sin(phi)});
  }
  DrawPolygon(points, ANumOfSides, APenWidth, APenColor, AFillColor, AOpacityStroke, AOpacityFill);
}

void TkxPDPage::DrawPolygon(const TPDPoints& ACoordinates, int32_t ANumOfSides, double APenWidth, TColor APenColor,
                            TColor AFillColor, int32_t AOpacityStroke, int32_t AOpacityFill) {
  SetPenWidth(APenWidth);
  SetOpacity(AOpacityStroke, AOpacityFill);
  ApplyColors(APenColor, AFillColor);
  SetEvenOddFillMode(true);
  // A negative count becomes zero; cast directly to size_t it would turn into a huge number and,
  // after the cut in PolygonPath, draw all the points.
  PolygonPath(ACoordinates, ANumOfSides > 0 ? static_cast<size_t>(ANumOfSides) : 0, true);
  PaintByColors(APenColor, AFillColor);
}

void TkxPDPage::DrawPolygon(const TPDPoints& ACoordinates, int32_t ANumOfSides, const TPen* APen, const TBrush* ABrush,
                            int32_t AOpacityStroke, int32_t AOpacityFill) {
  ApplyPen(APen);
  ApplyBrush(ABrush);
  SetOpacity(AOpacityStroke, AOpacityFill);
  SetEvenOddFillMode(true);
  PolygonPath(ACoordinates, ANumOfSides > 0 ? static_cast<size_t>(ANumOfSides) : 0, true);
  PaintByPen(APen, ABrush, true);
}

void TkxPDPage::DrawPolyline(const TPen* APen, const TBrush* ABrush, const TPDPoints& APoints,
                             int32_t AOpacityStroke, int32_t AOpacityFill) {
  ApplyPen(APen);
  ApplyBrush(ABrush);
  SetOpacity(AOpacityStroke, AOpacityFill);
  SetEvenOddFillMode(true);
  // The path stays open for the stroke, but PDF closes open subpaths when filling, so a visible
  // brush fills up to the straight line between the last and first points.
  PolygonPath(APoints, APoints.size(), false);
  PaintByPen(APen, ABrush, false);
}

void TkxPDPage::DrawPolyBezier(const TPDPoints& APoints, const TPen* APen) {
  ApplyPen(APen);
  if (APoints.empty()) return;
  FFirstPoint = true;
  MoveTo(APoints[0].X, APoints[0].Y);
  FFirstPoint = false;
  // One start point, then three points per curve; points left over are ignored. Nine points give
  // last = 6, hence two curves from points 0 to 6, with 7 and 8 unused.
  const size_t last = 3 * ((APoints.size() - 1) / 3);
  for (size_t i = 1; i + 2 <= last; i += 3)
    CurveTo(APoints[i].X, APoints[i].Y, APoints[i + 1].X, APoints[i + 1].Y, APoints[i + 2].X, APoints[i + 2].Y);
  StrokePath();
}

void TkxPDPage::DrawArc(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4,
                        double AY4, const TPen* APen) {
  // No opacity is written here, so the arc is stroked with the one the stream already has.
  ApplyPen(APen);
  const TArc arc = ArcOf(AX1, AY1, AX2, AY2, AX3, AY3, AX4, AY4);
  const TPDPoint start = arc.At(arc.Start);
  // ArcPath only adds curves, and a PDF path needs a current point before its first curve.
  MoveTo(start.X, start.Y, true);
  ArcPath(arc);
  StrokePath();
}

TkxPDPage::TArc TkxPDPage::BeginFilledArc(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3,
                                          double AX4, double AY4, const TPen* APen, const TBrush* ABrush,
                                          int32_t AOpacityStroke, int32_t AOpacityFill) {
  // Shared start of chord and pie: all state first, then the move to the arc's start. On return a
  // path is open, so the caller may only add path segments until it paints.
  ApplyPen(APen);
  ApplyBrush(ABrush);
  SetOpacity(AOpacityStroke, AOpacityFill);
  SetEvenOddFillMode(true);
  const TArc arc = ArcOf(AX1, AY1, AX2, AY2, AX3, AY3, AX4, AY4);
  const TPDPoint start = arc.At(arc.Start);
  MoveTo(start.X, start.Y, true);
  return arc;
}

void TkxPDPage::DrawChord(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4,
                          double AY4, const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke,
                          int32_t AOpacityFill) {
  const TArc arc = BeginFilledArc(AX1, AY1, AX2, AY2, AX3, AY3, AX4, AY4, APen, ABrush, AOpacityStroke, AOpacityFill);
  ArcPath(arc);
  const TPDPoint start = arc.At(arc.Start);
  // The straight edge of the chord, from the arc's end back to its start.
  LineTo(start.X, start.Y, true);
  ClosePath();
  PaintByPen(APen, ABrush, false);
}

void TkxPDPage::DrawPie(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3, double AX4,
                        double AY4, const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke,
                        int32_t AOpacityFill) {
  const TArc arc = BeginFilledArc(AX1, AY1, AX2, AY2, AX3, AY3, AX4, AY4, APen, ABrush, AOpacityStroke, AOpacityFill);
  const TPDPoint start = arc.At(arc.Start);
  // This line forms a subpath of its own, from the arc's start to the centre. It encloses no area,
  // so it adds nothing to a fill. The move after it begins the real slice: arc, line to the
  // centre, close.
  LineTo(arc.CX, arc.CY, true);
  MoveTo(start.X, start.Y, true);
  ArcPath(arc);
  LineTo(arc.CX, arc.CY, true);
  ClosePath();  // joins at the centre and the arc's start
  PaintByPen(APen, ABrush, false);
}

void TkxPDPage::DrawRoundRect(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3,
                              const TPen* APen, const TBrush* ABrush, int32_t AOpacityStroke, int32_t AOpacityFill) {
  ApplyPen(APen);
  ApplyBrush(ABrush);
  if (ABrush) SetBrushStyle(*ABrush);
  SetOpacity(AOpacityStroke, AOpacityFill);
  SetEvenOddFillMode(true);
  // AX3 and AY3 are the full width and height of the corner ellipse, not radii. One larger than
  // the rectangle is cut to the side plus one: 50 on a height of 20 becomes 21.
  if (AY3 > std::fabs(AY2 - AY1)) AY3 = std::fabs(AY2 - AY1) + 1;
  if (AX3 > std::fabs(AX2 - AX1)) AX3 = std::fabs(AX2 - AX1) + 1;
  // One ellipse in the top left corner serves all four corners. As used below, X11, X33 and X55
  // are its left, middle and right, Y11, Y33 and Y55 its top, middle and bottom; the 22 and 44
  // values are control points.
  const TkxEllipseCtrlPoints e = GetEllipseCtrlPts(AX1, GetNativeYPos(AY1), AX1 + AX3, GetNativeYPos(AY1 + AY3));
  // Lengths of the straight edges, by which the ellipse is shifted for the other corners: a width
  // of 100 with AX3 = 20 gives dx = 80. dy is subtracted below because native Y grows upwards.
  const double dx = AX2 - AX1 - AX3, dy = AY2 - AY1 - AY3;
  // Runs clockwise from the left end of the top edge; the last curve ends on this same point, so
  // the outline is complete without ClosePath.
  MoveTo(e.X33, e.Y11, true);
  LineTo(e.X33 + dx, e.Y11, true);
  CurveTo(e.X44 + dx, e.Y11, e.X55 + dx, e.Y22, e.X55 + dx, e.Y33, true);
  LineTo(e.X55 + dx, e.Y33 - dy, true);
  CurveTo(e.X55 + dx, e.Y44 - dy, e.X44 + dx, e.Y55 - dy, e.X33 + dx, e.Y55 - dy, true);
  LineTo(e.X33, e.Y55 - dy, true);
  CurveTo(e.X22, e.Y55 - dy, e.X11, e.Y44 - dy, e.X11, e.Y33 - dy, true);
  LineTo(e.X11, e.Y33, true);
  CurveTo(e.X11, e.Y22, e.X22, e.Y11, e.X33, e.Y11, true);
  PaintByPen(APen, ABrush, false);
}

void TkxPDPage::PolyDraw(const TkxPolyDrawItem& AObject) {
  // The smallest of the three counts, so that neither list is read past its end; a negative
  // FNoPoints gives zero.
  const size_t n = std::min({AObject.FPoints.size(), AObject.FOperations.size(),
                             static_cast<size_t>(AObject.FNoPoints > 0 ? AObject.FNoPoints : 0)});
  const TPDPoints& p = AObject.FPoints;
  for (size_t i = 0; i < n;) {
    switch (AObject.FOperations[i]) {
      case 2:
      case 3:
        LineTo(p[i].X, p[i].Y);
        ++i;
        break;
      case 4:
        // A curve uses three entries and reads only the operation of the first. With fewer than
        // three left, setting i to n ends the loop, as the break only leaves the switch.
        if (i + 3 > n) {
          i = n;
          break;
        }
        CurveTo(p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, p[i + 2].X, p[i + 2].Y);
        i += 3;
        break;
      case 6:
        MoveTo(p[i].X, p[i].Y);
        ++i;
        break;
      default:
        // An unknown operation skips its point, which also keeps the loop moving.
        ++i;
        break;
    }
  }
  StrokePath();
}

void TkxPDPage::DrawPolyPolygon(const TkxPolyPolygonItem& AObject) {
  ApplyPen(&AObject.Pen);
  ApplyBrush(&AObject.Brush);
  // Both ways: an earlier shape's rule must not decide this one's.
  SetEvenOddFillMode(AObject.FillAlternate);
  // FPoints holds the polygons one after another and this is where the next begins: counts of 4
  // and 3 take points 0 to 3 and 4 to 6.
  size_t at = 0;
  for (int32_t count : AObject.FNoPoints) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // A count that reaches past the points stops the loop; the polygons already added are still
    // painted.
    if (at + n > AObject.FPoints.size()) break;
    const TPDPoints polygon(AObject.FPoints.begin() + static_cast<std::ptrdiff_t>(at),
                            AObject.FPoints.begin() + static_cast<std::ptrdiff_t>(at + n));
    PolygonPath(polygon, n, true);
    at += n;
  }
  // Painted once for all polygons, so that the fill rule works across them: with FillAlternate, a
  // polygon inside another becomes a hole.
  PaintByPen(&AObject.Pen, &AObject.Brush, false);
}

void TkxPDPage::DrawPolyPolyline(TkxPolyShapeItem& AObject, bool AIsClosed) {
  auto& shapes = AObject.GetShapes();
  if (shapes.empty()) return;
  const TkxShapeItem& first = *shapes.front();
  // The first shape decides for the whole group: if its pen draws nothing, the group is skipped
  // unless it is closed and that shape has a visible brush.
  if ((first.GetPen().Width == 0 || first.GetPen().Style == psClear) && !(AIsClosed && Visible(first.GetBrush())))
    return;
  for (const auto& item : shapes) {
    ApplyPen(&item->GetPen());
    ApplyBrush(item->GetBrush());
    SetEvenOddFillMode(AObject.GetFillAlternate());
    PolygonPath(item->GetPoints(), item->GetPoints().size(), AIsClosed);
    // Painted per shape with its own pen and brush, unlike DrawPolyPolygon, so a later shape
    // covers an earlier one instead of cutting a hole in it.
    PaintByPen(&item->GetPen(), item->GetBrush(), false);
  }
}

// ---- Text

void TkxPDPage::TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                        TkxWritingMode AWritingMode, int32_t AAngle) {
  // PDF text is normally filled, not stroked, so the font's colour is set as the brush colour. It
  // stays in force for later fills.
  SetBrushColor(Red(AFont.GetColor()), Green(AFont.GetColor()), Blue(AFont.GetColor()));
  DrawingStream().TextOut(AText, AFont, AX, GetNativeYPos(AY), AWritingMode, AAngle);
  UpdatePDStreamLength();
}

void TkxPDPage::TextOut(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                        const TkxPDRect& AClipRect, TkxWritingMode AWritingMode, int32_t AAngle) {
  // The clip in PDF orientation: its lower edge first.
  const TkxPDRect clip(AClipRect.GetLeft(), GetNativeYPos(AClipRect.GetBottom()), AClipRect.GetRight(),
                       GetNativeYPos(AClipRect.GetTop()));
  DrawingStream().TextOut(AText, AFont, AX, GetNativeYPos(AY), clip, AWritingMode, AAngle);
  UpdatePDStreamLength();
}

void TkxPDPage::UniCodeTextOut(const std::u16string& AText, TkxFont& AFont, double AX, double AY,
                               TkxWritingMode AWritingMode, int32_t AAngle) {
  SetBrushColor(Red(AFont.GetColor()), Green(AFont.GetColor()), Blue(AFont.GetColor()));
  DrawingStream().UniCodeTextOut(AText, AFont, AX, GetNativeYPos(AY), AWritingMode, AAngle);
  UpdatePDStreamLength();
}

void TkxPDPage::TextOutU(const std::u16string& AText, const TkxFont& AFont, double AX, double AY,
                         TkxWritingMode AWritingMode, int32_t AAngle) {
  // UniCodeTextOut takes a font it may change, so it gets a copy and the caller's const font stays
  // as it is.
  TkxFont font(AFont);
  UniCodeTextOut(AText, font, AX, AY, AWritingMode, AAngle);
}

}  // namespace pdcore
