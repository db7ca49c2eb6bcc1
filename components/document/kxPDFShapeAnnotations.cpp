/*
 * Presents the engine's line, circle, square, polygon, polyline and ink annotations through
 * component classes that keep no geometry of their own. An accessor fetches the engine object with
 * Engine and works on it directly or through the shared templates; without one, a getter returns a
 * fixed default and a setter does nothing. Coordinates are stored in the caller's unit until
 * ConvertOwnCoordinates rewrites them in place as points, so that step must run once for a given
 * set of coordinates.
 */
#include "components/document/kxPDFShapeAnnotations.h"

#include "components/document/kxPDFUtils.h"
#include "engine/interactive/PDBorderEffectAnnot.h"
#include "engine/interactive/PDCircleAnnot.h"
#include "engine/interactive/PDInkAnnot.h"
#include "engine/interactive/PDLineAnnot.h"
#include "engine/interactive/PDPolyLineAnnot.h"
#include "engine/interactive/PDPolygonAnnot.h"
#include "engine/interactive/PDSquareAnnot.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/CodePage.h"

namespace pdcomps {

namespace {

// The colour a square reads without an engine annotation.
constexpr TColor kNoSquareInterior = 65535;

// The cast goes by number, so laSquare to laNone must keep the same order in both enums: a style
// inserted in only one of them would shift those after it. The range test turns the engine's
// further styles into laNone instead of a number that TkxLineStyle has no name for.
TkxLineStyle ComponentLineStyle(pdcore::TkxLineStyle AStyle) {
  return AStyle >= pdcore::laSquare && AStyle <= pdcore::laNone ? static_cast<TkxLineStyle>(AStyle) : laNone;
}

// An enum parameter can carry a number that names no style, such as 6 cast from an integer; this
// test keeps it from reaching the engine, where it could stand for a style the component does not
// offer.
bool IsLineStyle(TkxLineStyle AStyle) { return AStyle >= laSquare && AStyle <= laNone; }

// A line ending of an engine annotation, through its getter and setter.
template <typename TEngine>
TkxLineStyle EndingOf(TEngine* AAnnot, pdcore::TkxLineStyle (TEngine::*AGet)()) {
  return AAnnot ? ComponentLineStyle((AAnnot->*AGet)()) : laNone;
}

template <typename TEngine>
void SetEndingOf(TEngine* AAnnot, void (TEngine::*ASet)(pdcore::TkxLineStyle), TkxLineStyle AValue) {
  // A rejected style leaves the present ending as it was; it does not fall back to laNone.
  if (AAnnot && IsLineStyle(AValue)) (AAnnot->*ASet)(static_cast<pdcore::TkxLineStyle>(AValue));
}

// The interior rule of lines, circles and squares (TEngine has the engine's interior
// colour and transparent-interior flag).
template <typename TEngine>
TColor InteriorColorOf(TEngine* AAnnot) {
  if (!AAnnot) return clNoColor;
  // The flag decides before the stored colour is looked at, so an interior switched off reads
  // clNoColor whatever colour the annotation still holds.
  if (AAnnot->GetTransparantInterior()) return clNoColor;
  return AnnotColor(*AAnnot, AAnnot->GetInteriorColor());
}

template <typename TEngine>
void SetInteriorColorOf(TEngine* AAnnot, TColor AValue) {
  if (!AAnnot) return;
  const bool none = AValue == clNoColor;
  // A real colour after clNoColor fills the interior again.
  AAnnot->SetTransparantInterior(none);
  if (!none) {
    AAnnot->SetInteriorColor(AnnotColorValue(AValue));
  } else if (pdcore::TkxPDDictionary* dict = AAnnot->GetDict()) {
    // Taking out the entry itself leaves no colour to fill with. This goes round the annotation's
    // colour setter, so the dictionary is marked as changed here.
    dict->Remove("IC");
    dict->SetIsChanged(true);
  } else {
    // With no dictionary there is no entry to take out, so clNoColor goes through the ordinary
    // setter; the flag set above makes InteriorColorOf report an empty interior.
    AAnnot->SetInteriorColor(AnnotColorValue(AValue));
  }
}

// A point-list text of an engine annotation, through its getter and setter.
template <typename TEngine, auto AGet, auto ASet>
struct TPointList {
  static std::u16string Read(TEngine* AAnnot) { return AAnnot ? rtl::AnsiToWide((AAnnot->*AGet)()) : std::u16string(); }
  static void Write(TEngine* AAnnot, const std::u16string& AValue) {
    if (AAnnot) (AAnnot->*ASet)(rtl::WideToAnsi(AValue));
  }
  // Replaces the list by its converted form. The setter runs after the whole list has been
  // converted, so an item that raises leaves the old text in place.
  static void Convert(TEngine* AAnnot, TkxMeasurementUnit AUnit) {
    if (AAnnot) (AAnnot->*ASet)(PointListToPoints((AAnnot->*AGet)(), AUnit));
  }
};
using TPolygonVertices =
    TPointList<pdcore::TkxPDPolygonAnnot, &pdcore::TkxPDPolygonAnnot::GetVertices, &pdcore::TkxPDPolygonAnnot::SetVertices>;
using TPolylineVertices = TPointList<pdcore::TkxPDPolyLineAnnot, &pdcore::TkxPDPolyLineAnnot::GetVertices,
                                     &pdcore::TkxPDPolyLineAnnot::SetVertices>;
using TInkList = TPointList<pdcore::TkxPDInkAnnot, &pdcore::TkxPDInkAnnot::GetInkList, &pdcore::TkxPDInkAnnot::SetInkList>;

}  // namespace

// Each number is scaled alike, whether it is an x or a y, and the results are joined by commas
// whatever separated the input. With a unit of 72 points, "1 0.5" becomes "72,36". A list without
// numbers gives an empty text.
std::string PointListToPoints(const std::string& APoints, TkxMeasurementUnit AUnit) {
  std::u16string text;
  for (const double value : pdcore::ParsePointList(APoints)) {
    if (!text.empty()) text += u',';
    // The decimal separator must be a point here: a decimal comma would read back as a break
    // between two numbers.
    text += FloatToStrLocale(ConvertToPDFUnit(AUnit, value));
  }
  return rtl::WideToAnsi(text);
}

// ---- Line

TkxPDFLineAnnotation::TkxPDFLineAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDLineAnnot>()) {}

TkxPDFLineAnnotation::TkxPDFLineAnnotation(pdcore::TkxPDLineAnnot* AObject) : TkxPDFAnnotation(AObject) {}

TkxPDFLineAnnotation::TkxPDFLineAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFAnnotation(OfKind<pdcore::TkxPDLineAnnot>(std::move(APageAnnotation))) {}

// The engine's value passes through FromPoints on its way out. A result of 0 may be a real
// coordinate or a missing annotation.
double TkxPDFLineAnnotation::Coordinate(double (pdcore::TkxPDLineAnnot::*AGet)()) const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? FromPoints((line->*AGet)()) : 0;
}

// The value goes to the engine as given, in the caller's unit; ConvertOwnCoordinates is what turns
// it into points.
void TkxPDFLineAnnotation::SetCoordinate(void (pdcore::TkxPDLineAnnot::*ASet)(double), double AValue) {
  if (auto* line = Engine<pdcore::TkxPDLineAnnot>()) (line->*ASet)(AValue);
}

double TkxPDFLineAnnotation::GetX1() const { return Coordinate(&pdcore::TkxPDLineAnnot::GetX1); }
double TkxPDFLineAnnotation::GetY1() const { return Coordinate(&pdcore::TkxPDLineAnnot::GetY1); }
double TkxPDFLineAnnotation::GetX2() const { return Coordinate(&pdcore::TkxPDLineAnnot::GetX2); }
double TkxPDFLineAnnotation::GetY2() const { return Coordinate(&pdcore::TkxPDLineAnnot::GetY2); }
void TkxPDFLineAnnotation::SetX1(double AValue) { SetCoordinate(&pdcore::TkxPDLineAnnot::SetX1, AValue); }
void TkxPDFLineAnnotation::SetY1(double AValue) { SetCoordinate(&pdcore::TkxPDLineAnnot::SetY1, AValue); }
void TkxPDFLineAnnotation::SetX2(double AValue) { SetCoordinate(&pdcore::TkxPDLineAnnot::SetX2, AValue); }
void TkxPDFLineAnnotation::SetY2(double AValue) { SetCoordinate(&pdcore::TkxPDLineAnnot::SetY2, AValue); }

void TkxPDFLineAnnotation::kxLine(double XX1, double YY1, double XX2, double YY2) {
  SetX1(XX1);
  SetY1(YY1);
  SetX2(XX2);
  SetY2(YY2);
}

TkxLineStyle TkxPDFLineAnnotation::GetLineBeginingStyle() const {
  return EndingOf(Engine<pdcore::TkxPDLineAnnot>(), &pdcore::TkxPDLineAnnot::GetLineBeginningStyle);
}

void TkxPDFLineAnnotation::SetLineBeginingStyle(TkxLineStyle AValue) {
  SetEndingOf(Engine<pdcore::TkxPDLineAnnot>(), &pdcore::TkxPDLineAnnot::SetLineBeginningStyle, AValue);
}

TkxLineStyle TkxPDFLineAnnotation::GetLineEndingStyle() const {
  return EndingOf(Engine<pdcore::TkxPDLineAnnot>(), &pdcore::TkxPDLineAnnot::GetLineEndingStyle);
}

void TkxPDFLineAnnotation::SetLineEndingStyle(TkxLineStyle AValue) {
  SetEndingOf(Engine<pdcore::TkxPDLineAnnot>(), &pdcore::TkxPDLineAnnot::SetLineEndingStyle, AValue);
}

TColor TkxPDFLineAnnotation::GetLineInteriorColor() const {
  return InteriorColorOf(Engine<pdcore::TkxPDLineAnnot>());
}

void TkxPDFLineAnnotation::SetLineInteriorColor(TColor AValue) {
  SetInteriorColorOf(Engine<pdcore::TkxPDLineAnnot>(), AValue);
}

// A line needs nothing from the document before it is inserted, so the engine object goes out as
// it stands.
pdcore::TkxPDAnnot* TkxPDFLineAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

// The four getters are evaluated before kxLine writes anything, so each new coordinate comes from
// an old one. The results replace the values they came from, and a second call would scale them
// again.
void TkxPDFLineAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  kxLine(ConvertToPDFUnit(AUnit, GetX1()), ConvertToPDFUnit(AUnit, GetY1()), ConvertToPDFUnit(AUnit, GetX2()),
         ConvertToPDFUnit(AUnit, GetY2()));
}

// ---- Circle, square, polygon

pdcore::TkxPDBorderEffectAnnot* TkxPDFBorderEffectAnnotation::Shape() const {
  // Null without an engine annotation, so callers test the result or pass it to a template that
  // does.
  return Engine<pdcore::TkxPDBorderEffectAnnot>();
}

bool TkxPDFBorderEffectAnnotation::GetIsCloudy() const { return Shape() && Shape()->GetIsCloudy(); }

void TkxPDFBorderEffectAnnotation::SetIsCloudy(bool AValue) {
  if (Shape()) Shape()->SetIsCloudy(AValue);
}

double TkxPDFBorderEffectAnnotation::GetIntensity() const { return Shape() ? Shape()->GetIntensity() : 0; }

void TkxPDFBorderEffectAnnotation::SetIntensity(double AValue) {
  if (Shape()) Shape()->SetIntensity(AValue);
}

// Protected in the base: circles and squares publish it under their own names, while the polygon
// class offers no interior colour.
TColor TkxPDFBorderEffectAnnotation::GetShapeInteriorColor() const { return InteriorColorOf(Shape()); }

void TkxPDFBorderEffectAnnotation::SetShapeInteriorColor(TColor AValue) { SetInteriorColorOf(Shape(), AValue); }

pdcore::TkxPDAnnot* TkxPDFBorderEffectAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

TkxPDFCircleAnnotation::TkxPDFCircleAnnotation()
    : TkxPDFBorderEffectAnnotation(std::make_unique<pdcore::TkxPDCircleAnnot>()) {}

TkxPDFCircleAnnotation::TkxPDFCircleAnnotation(pdcore::TkxPDCircleAnnot* AObject)
    : TkxPDFBorderEffectAnnotation(AObject) {}

TkxPDFCircleAnnotation::TkxPDFCircleAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFBorderEffectAnnotation(OfKind<pdcore::TkxPDCircleAnnot>(std::move(APageAnnotation))) {}

TkxPDFSquareAnnotation::TkxPDFSquareAnnotation()
    : TkxPDFBorderEffectAnnotation(std::make_unique<pdcore::TkxPDSquareAnnot>()) {}

TkxPDFSquareAnnotation::TkxPDFSquareAnnotation(pdcore::TkxPDSquareAnnot* AObject)
    : TkxPDFBorderEffectAnnotation(AObject) {}

TkxPDFSquareAnnotation::TkxPDFSquareAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFBorderEffectAnnotation(OfKind<pdcore::TkxPDSquareAnnot>(std::move(APageAnnotation))) {}

// Only a missing engine annotation gives the special default. A square whose interior is
// transparent still reads clNoColor, through InteriorColorOf.
TColor TkxPDFSquareAnnotation::GetRectangleInteriorColor() const {
  return Shape() ? GetShapeInteriorColor() : kNoSquareInterior;
}

TkxPDFPolygonAnnotation::TkxPDFPolygonAnnotation()
    : TkxPDFBorderEffectAnnotation(std::make_unique<pdcore::TkxPDPolygonAnnot>()) {}

// The text is not converted on reading, unlike a line's coordinates: it is in the caller's unit
// before ConvertOwnCoordinates and in points after it.
std::u16string TkxPDFPolygonAnnotation::GetVertices() const {
  return TPolygonVertices::Read(Engine<pdcore::TkxPDPolygonAnnot>());
}

// Malformed items are not looked for here; PointListToPoints raises on them when the coordinates
// are converted.
void TkxPDFPolygonAnnotation::SetVertices(const std::u16string& AVerticesString) {
  TPolygonVertices::Write(Engine<pdcore::TkxPDPolygonAnnot>(), AVerticesString);
}

void TkxPDFPolygonAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  TPolygonVertices::Convert(Engine<pdcore::TkxPDPolygonAnnot>(), AUnit);
}

// ---- Polyline

TkxPDFPolylineAnnotation::TkxPDFPolylineAnnotation()
    : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDPolyLineAnnot>()) {
  // No null test is needed, as the base has just been given a new engine object. This class has no
  // setter for the beginning style, so the value it gets here is the one it keeps as far as this
  // class is concerned.
  auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>();
  polyline->SetLineBeginningStyle(pdcore::laNone);
  polyline->SetLineEndingStyle(pdcore::laNone);
}

TkxLineStyle TkxPDFPolylineAnnotation::GetPolyLineEndingStyle() const {
  return EndingOf(Engine<pdcore::TkxPDPolyLineAnnot>(), &pdcore::TkxPDPolyLineAnnot::GetLineEndingStyle);
}

void TkxPDFPolylineAnnotation::SetPolyLineEndingStyle(TkxLineStyle AValue) {
  SetEndingOf(Engine<pdcore::TkxPDPolyLineAnnot>(), &pdcore::TkxPDPolyLineAnnot::SetLineEndingStyle, AValue);
}

std::u16string TkxPDFPolylineAnnotation::GetVertices() const {
  return TPolylineVertices::Read(Engine<pdcore::TkxPDPolyLineAnnot>());
}

// Replaces the whole list; a single vertex is changed by reading the text, editing it and setting
// it again.
void TkxPDFPolylineAnnotation::SetVertices(const std::u16string& AVerticesString) {
  TPolylineVertices::Write(Engine<pdcore::TkxPDPolyLineAnnot>(), AVerticesString);
}

pdcore::TkxPDAnnot* TkxPDFPolylineAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

void TkxPDFPolylineAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  TPolylineVertices::Convert(Engine<pdcore::TkxPDPolyLineAnnot>(), AUnit);
}

// ---- Ink

TkxPDFInkAnnotation::TkxPDFInkAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDInkAnnot>()) {}

std::u16string TkxPDFInkAnnotation::GetInkList() const { return TInkList::Read(Engine<pdcore::TkxPDInkAnnot>()); }

void TkxPDFInkAnnotation::SetInkList(const std::u16string& AValue) {
  TInkList::Write(Engine<pdcore::TkxPDInkAnnot>(), AValue);
}

pdcore::TkxPDAnnot* TkxPDFInkAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

// The path is rewritten number by number. PointListToPoints keeps their order and count, so each x
// stays with its y.
void TkxPDFInkAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  TInkList::Convert(Engine<pdcore::TkxPDInkAnnot>(), AUnit);
}

}  // namespace pdcomps
