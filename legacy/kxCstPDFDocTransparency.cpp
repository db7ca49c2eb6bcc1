// Constant-opacity graphics states for stamped text.
#include <cmath>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFUtils.h"

namespace legacy {

namespace {

// A whole opacity is written as an integer ("1"), any other as a real.
void AddOpacity(TkxPDFDictObject& ADict, std::string_view AKey, double APercent) {
  const double value = APercent / 100.0;
  if (std::trunc(value) == value && std::fabs(value) < 1e9)
    ADict.AddInteger(AKey, static_cast<int32_t>(value));
  else
    ADict.AddReal(AKey, value);
}

}  // namespace

std::unique_ptr<TkxPDFIndirectReference> TkxCustomPDFDocument::AddTransparencyState(double AStrokeOpacity,
                                                                                    double AFillOpacity) {
  if (AStrokeOpacity == 100 && AFillOpacity == 100) return nullptr;
  auto dict = std::make_unique<TkxPDFDictObject>();
  AddOpacity(*dict, "/CA", AStrokeOpacity);
  AddOpacity(*dict, "/ca", AFillOpacity);
  dict->AddName("/Type", "/ExtGState");
  TkxPDFIndirectObject* object = Objects->Add(
      std::make_unique<TkxPDFIndirectObject>(DocumentId, Objects->NewObjectNumber(), 0, std::move(dict), true));
  return MakeReference(*object);
}

}  // namespace legacy
