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

TkxLineStyle ComponentLineStyle(pdcore::TkxLineStyle AStyle) {
  return AStyle >= pdcore::laSquare && AStyle <= pdcore::laNone ? static_cast<TkxLineStyle>(AStyle) : laNone;
}

bool IsLineStyle(TkxLineStyle AStyle) { return AStyle >= laSquare && AStyle <= laNone; }

// The interior rule of lines, circles and squares (TEngine has the engine's interior
// colour and transparent-interior flag).
template <typename TEngine>
TColor InteriorColorOf(TEngine* AAnnot) {
  if (!AAnnot) return clNoColor;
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
    dict->Remove("IC");
    dict->SetIsChanged(true);
  } else {
    AAnnot->SetInteriorColor(AnnotColorValue(AValue));
  }
}

}  // namespace

std::string PointListToPoints(const std::string& APoints, TkxMeasurementUnit AUnit) {
  std::u16string text;
  for (const double value : pdcore::ParsePointList(APoints)) {
    if (!text.empty()) text += u',';
    text += FloatToStrLocale(ConvertToPDFUnit(AUnit, value));
  }
  return rtl::WideToAnsi(text);
}

// ---- Line

TkxPDFLineAnnotation::TkxPDFLineAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDLineAnnot>()) {}

TkxPDFLineAnnotation::TkxPDFLineAnnotation(pdcore::TkxPDLineAnnot* AObject) : TkxPDFAnnotation(AObject) {}

TkxPDFLineAnnotation::TkxPDFLineAnnotation(TkxPageAnnotation APageAnnotation)
    : TkxPDFAnnotation(OfKind<pdcore::TkxPDLineAnnot>(std::move(APageAnnotation))) {}

double TkxPDFLineAnnotation::GetX1() const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? FromPoints(line->GetX1()) : 0;
}

double TkxPDFLineAnnotation::GetY1() const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? FromPoints(line->GetY1()) : 0;
}

double TkxPDFLineAnnotation::GetX2() const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? FromPoints(line->GetX2()) : 0;
}

double TkxPDFLineAnnotation::GetY2() const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? FromPoints(line->GetY2()) : 0;
}

void TkxPDFLineAnnotation::SetX1(double AValue) {
  if (auto* line = Engine<pdcore::TkxPDLineAnnot>()) line->SetX1(AValue);
}

void TkxPDFLineAnnotation::SetY1(double AValue) {
  if (auto* line = Engine<pdcore::TkxPDLineAnnot>()) line->SetY1(AValue);
}

void TkxPDFLineAnnotation::SetX2(double AValue) {
  if (auto* line = Engine<pdcore::TkxPDLineAnnot>()) line->SetX2(AValue);
}

void TkxPDFLineAnnotation::SetY2(double AValue) {
  if (auto* line = Engine<pdcore::TkxPDLineAnnot>()) line->SetY2(AValue);
}

void TkxPDFLineAnnotation::kxLine(double XX1, double YY1, double XX2, double YY2) {
  SetX1(XX1);
  SetY1(YY1);
  SetX2(XX2);
  SetY2(YY2);
}

TkxLineStyle TkxPDFLineAnnotation::GetLineBeginingStyle() const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? ComponentLineStyle(line->GetLineBeginningStyle()) : laNone;
}

void TkxPDFLineAnnotation::SetLineBeginingStyle(TkxLineStyle AValue) {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  if (line && IsLineStyle(AValue)) line->SetLineBeginningStyle(static_cast<pdcore::TkxLineStyle>(AValue));
}

TkxLineStyle TkxPDFLineAnnotation::GetLineEndingStyle() const {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  return line ? ComponentLineStyle(line->GetLineEndingStyle()) : laNone;
}

void TkxPDFLineAnnotation::SetLineEndingStyle(TkxLineStyle AValue) {
  auto* line = Engine<pdcore::TkxPDLineAnnot>();
  if (line && IsLineStyle(AValue)) line->SetLineEndingStyle(static_cast<pdcore::TkxLineStyle>(AValue));
}

TColor TkxPDFLineAnnotation::GetLineInteriorColor() const {
  return InteriorColorOf(Engine<pdcore::TkxPDLineAnnot>());
}

void TkxPDFLineAnnotation::SetLineInteriorColor(TColor AValue) {
  SetInteriorColorOf(Engine<pdcore::TkxPDLineAnnot>(), AValue);
}

pdcore::TkxPDAnnot* TkxPDFLineAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

void TkxPDFLineAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  kxLine(ConvertToPDFUnit(AUnit, GetX1()), ConvertToPDFUnit(AUnit, GetY1()), ConvertToPDFUnit(AUnit, GetX2()),
         ConvertToPDFUnit(AUnit, GetY2()));
}

// ---- Circle, square, polygon

pdcore::TkxPDBorderEffectAnnot* TkxPDFBorderEffectAnnotation::Shape() const {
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

TColor TkxPDFSquareAnnotation::GetRectangleInteriorColor() const {
  return Shape() ? GetShapeInteriorColor() : kNoSquareInterior;
}

TkxPDFPolygonAnnotation::TkxPDFPolygonAnnotation()
    : TkxPDFBorderEffectAnnotation(std::make_unique<pdcore::TkxPDPolygonAnnot>()) {}

std::u16string TkxPDFPolygonAnnotation::GetVertices() const {
  auto* polygon = Engine<pdcore::TkxPDPolygonAnnot>();
  return polygon ? rtl::AnsiToWide(polygon->GetVertices()) : std::u16string();
}

void TkxPDFPolygonAnnotation::SetVertices(const std::u16string& AVerticesString) {
  if (auto* polygon = Engine<pdcore::TkxPDPolygonAnnot>()) polygon->SetVertices(rtl::WideToAnsi(AVerticesString));
}

void TkxPDFPolygonAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  if (auto* polygon = Engine<pdcore::TkxPDPolygonAnnot>())
    polygon->SetVertices(PointListToPoints(polygon->GetVertices(), AUnit));
}

// ---- Polyline

TkxPDFPolylineAnnotation::TkxPDFPolylineAnnotation()
    : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDPolyLineAnnot>()) {
  auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>();
  polyline->SetLineBeginningStyle(pdcore::laNone);
  polyline->SetLineEndingStyle(pdcore::laNone);
}

TkxLineStyle TkxPDFPolylineAnnotation::GetPolyLineEndingStyle() const {
  auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>();
  return polyline ? ComponentLineStyle(polyline->GetLineEndingStyle()) : laNone;
}

void TkxPDFPolylineAnnotation::SetPolyLineEndingStyle(TkxLineStyle AValue) {
  auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>();
  if (polyline && IsLineStyle(AValue)) polyline->SetLineEndingStyle(static_cast<pdcore::TkxLineStyle>(AValue));
}

std::u16string TkxPDFPolylineAnnotation::GetVertices() const {
  auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>();
  return polyline ? rtl::AnsiToWide(polyline->GetVertices()) : std::u16string();
}

void TkxPDFPolylineAnnotation::SetVertices(const std::u16string& AVerticesString) {
  if (auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>()) polyline->SetVertices(rtl::WideToAnsi(AVerticesString));
}

pdcore::TkxPDAnnot* TkxPDFPolylineAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

void TkxPDFPolylineAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  if (auto* polyline = Engine<pdcore::TkxPDPolyLineAnnot>())
    polyline->SetVertices(PointListToPoints(polyline->GetVertices(), AUnit));
}

// ---- Ink

TkxPDFInkAnnotation::TkxPDFInkAnnotation() : TkxPDFAnnotation(std::make_unique<pdcore::TkxPDInkAnnot>()) {}

std::u16string TkxPDFInkAnnotation::GetInkList() const {
  auto* ink = Engine<pdcore::TkxPDInkAnnot>();
  return ink ? rtl::AnsiToWide(ink->GetInkList()) : std::u16string();
}

void TkxPDFInkAnnotation::SetInkList(const std::u16string& AValue) {
  if (auto* ink = Engine<pdcore::TkxPDInkAnnot>()) ink->SetInkList(rtl::WideToAnsi(AValue));
}

pdcore::TkxPDAnnot* TkxPDFInkAnnotation::PrepareInsert(TkxCustomPDFDocument&) { return GetPDAnnot(); }

void TkxPDFInkAnnotation::ConvertOwnCoordinates(TkxMeasurementUnit AUnit) {
  if (auto* ink = Engine<pdcore::TkxPDInkAnnot>()) ink->SetInkList(PointListToPoints(ink->GetInkList(), AUnit));
}

}  // namespace pdcomps
