/*
 * Reads a rectangle's sides from a PDF array and writes later changes back into the same elements.
 * Construction from an array fills the fields directly, so the rectangle is not yet valid;
 * SetValues, Assign and MapArrayToRect go through the setters and so through SetSide, which marks
 * it valid and updates the bound element.
 */
#include "engine/document/PDRect.h"

#include <limits>

#include "platform/rtl/RtlMath.h"

namespace pdcore {

namespace {

bool ElementNumber(const TkxPDBaseObject* AElement, double& AValue) {
  if (!AElement) return false;
  if (AElement->IsInteger()) {
    AValue = static_cast<const TkxPDInteger*>(AElement)->GetValue();
    return true;
  }
  if (AElement->IsReal()) {
    AValue = static_cast<const TkxPDReal*>(AElement)->GetValue();
    return true;
  }
  return false;
}

// An integer element takes the rounded value; beyond the 32-bit range it saturates
// rather than wrapping into a box of the opposite sign.
int32_t RoundToInt32(double AValue) {
  // NaN is the one value unequal to itself. It would pass both range checks below, so it has to
  // leave here, before the cast.
  if (!(AValue == AValue)) return 0;
  if (AValue >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (AValue <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rtl::PascalRound(AValue));
}

}  // namespace

TkxPDRect::TkxPDRect() = default;

TkxPDRect::TkxPDRect(TkxPDArray* AArrayObject) : FBaseObject(AArrayObject) {
  FLeft = FTop = FRight = FBottom = 0.0;
  if (!AArrayObject) return;
  FStorage = AArrayObject->GetStorage();
  double* sides[4] = {&FLeft, &FTop, &FRight, &FBottom};
  for (int32_t i = 0; i < 4; ++i) {
    double value = 0.0;
    if (ElementNumber(FStorage->Get(i), value)) *sides[i] = value;
  }
}

TkxPDRect::TkxPDRect(double ALeft, double ATop, double ARight, double ABottom) {
  SetValues(ALeft, ATop, ARight, ABottom);
}

void TkxPDRect::Assign(const TkxObject* ASource) {
  const auto* source = dynamic_cast<const TkxPDRect*>(ASource);
  if (!source) return;
  SetValues(source->FLeft, source->FTop, source->FRight, source->FBottom);
}

std::unique_ptr<TkxPDRect> TkxPDRect::Clone() const {
  return std::make_unique<TkxPDRect>(FLeft, FTop, FRight, FBottom);
}

void TkxPDRect::SetValues(double ALeft, double ATop, double ARight, double ABottom) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetRight(ARight);
  SetBottom(ABottom);
}

// The field keeps the full double even where the element is an integer: setting 10.6 makes the
// getter return 10.6 while the array receives 11. An element that is neither real nor integer
// keeps its content, and only the field changes.
void TkxPDRect::SetSide(int32_t AIndex, double& ASide, double AValue) {
  ASide = AValue;
  FIsValid = true;
  if (!FStorage) return;
  TkxPDBaseObject* element = FStorage->Get(AIndex);
  if (!element) return;
  if (element->IsReal())
    static_cast<TkxPDReal*>(element)->SetValue(AValue);
  else if (element->IsInteger())
    static_cast<TkxPDInteger*>(element)->SetValue(RoundToInt32(AValue));
}

void MapArrayToRect(const TkxPDArray* AArray, TkxPDRect* ARect) {
  if (!AArray || !ARect) return;
  // One variable serves all four sides because ElementNumber writes it only when it returns true.
  double value = 0.0;
  if (ElementNumber(AArray->Get(0), value)) ARect->SetLeft(value);
  if (ElementNumber(AArray->Get(1), value)) ARect->SetTop(value);
  if (ElementNumber(AArray->Get(2), value)) ARect->SetRight(value);
  if (ElementNumber(AArray->Get(3), value)) ARect->SetBottom(value);
}

}  // namespace pdcore
