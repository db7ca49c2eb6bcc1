/*
 * Turns a PDF function object into an evaluator object. MakeFunction picks the class by
 * /FunctionType, and the finished object's IsOk decides whether the caller gets it or null. Init
 * loads the domain, the range and the two sizes into the base fields, and first binds the function
 * to its document's object table so that CheckValid can tell when that table is gone. ClipToRange
 * and Lerp are arithmetic helpers for the derived classes.
 */
#include "engine/content/PDFunction.h"

#include "engine/content/PDContentObjects.h"
#include "engine/content/PDExponentialFunction.h"
#include "engine/content/PDIdentityFunction.h"
#include "engine/content/PDPostScriptFunction.h"
#include "engine/content/PDSampledFunction.h"
#include "engine/content/PDStitchingFunction.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {

// Pairs of numbers of the array AKey into APairs; false when malformed. ACount gets the
// number of pairs.
bool ReadPairs(const TkxPDArray* AArray, std::array<std::pair<double, double>, kxMaxFunctionComps>& APairs,
               int32_t& ACount) {
  // An odd last number is ignored: [0 1 5] gives one pair. An empty array gives 0 pairs and still
  // succeeds.
  ACount = AArray->GetLength() / 2;
  if (ACount > kxMaxFunctionComps) return false;
  for (int32_t i = 0; i < ACount; ++i) {
    auto& pair = APairs[static_cast<size_t>(i)];
    if (!NumberOf(AArray->Get(2 * i), pair.first) || !NumberOf(AArray->Get(2 * i + 1), pair.second)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TkxPDFunction> TkxPDFunction::MakeFunction(TkxPDBaseObject* AFuncObj, int32_t ADepth) {
  // Depths 0 to 16 are accepted and 17 is refused. Stitching is the one type that receives ADepth,
  // since it builds further functions.
  if (!AFuncObj || ADepth > kxMaxFunctionNesting) return nullptr;
  if (AFuncObj->IsName("Identity")) return std::make_unique<TkxPDIdentityFunction>();
  TkxPDDictionary* dict = (AFuncObj->IsDict() || AFuncObj->IsStream()) ? DictOf(AFuncObj) : nullptr;
  if (!dict) return nullptr;
  int32_t type = -1;
  if (!ReadIntegerEntry(dict, "FunctionType", type)) return nullptr;
  std::unique_ptr<TkxPDFunction> function;
  switch (type) {
    case 0: function = std::make_unique<TkxPDSampledFunction>(AFuncObj, dict); break;
    case 2: function = std::make_unique<TkxPDExponentialFunction>(AFuncObj, dict); break;
    case 3: function = std::make_unique<TkxPDStitchingFunction>(AFuncObj, dict, ADepth); break;
    case 4: function = std::make_unique<TkxPDPostScriptFunction>(AFuncObj, dict); break;
    default: return nullptr;
  }
  // A constructor cannot return a failure, so a malformed function is found here. The base IsOk
  // answers false, so each derived class has to override it.
  if (!function->IsOk()) return nullptr;
  return function;
}

bool TkxPDFunction::Init(const TkxPDDictionary* ADict) {
  Bind(ADict);
  TkxPDBaseObject* domain = ADict ? ADict->LookUp("Domain") : nullptr;
  // After a false result the fields must not be used: FM may already hold a count above the array
  // size, and FDomain may be partly filled.
  if (!domain || !domain->IsArray() || !ReadPairs(static_cast<TkxPDArray*>(domain), FDomain, FM)) return false;
  FHasRange = false;
  FN = 0;
  // An absent /Range, or one that is no array, is accepted and leaves FN at 0.
  TkxPDBaseObject* range = ADict->LookUp("Range");
  if (range && range->IsArray()) {
    FHasRange = true;
    if (!ReadPairs(static_cast<TkxPDArray*>(range), FRange, FN)) return false;
  }
  return true;
}

void TkxPDFunction::Bind(const TkxPDDictionary* ADict) {
  TkxPDBaseDoc* doc = ADict ? ADict->GetParentDoc() : nullptr;
  FTableToken = doc ? doc->GetTableToken() : TkxObjectTableToken();
}

void TkxPDFunction::CheckValid() const {
  if (FTableToken && !FTableToken->IsAlive()) throw PDBaseExceptions::ExInvalidObject();
}

// Outputs at or beyond FN pass unchanged. With a range of [0 1], 1.2 becomes 1 and -0.5 becomes 0.
double TkxPDFunction::ClipToRange(double AValue, int32_t I) const {
  if (!FHasRange || I >= FN) return AValue;
  const auto& range = FRange[static_cast<size_t>(I)];
  if (AValue < range.first) return range.first;
  if (AValue > range.second) return range.second;
  return AValue;
}

// Ax is not clamped: Lerp(3, 0, 2, 0, 10) extrapolates to 15.
double TkxPDFunction::Lerp(double Ax, double AXmin, double AXmax, double AYmin, double AYmax) {
  if (AXmax == AXmin) return AYmin;
  return AYmin + (Ax - AXmin) * (AYmax - AYmin) / (AXmax - AXmin);
}

TkxDoubleArray TkxPDFunction::Interpolate(double Ax, double AXmin, double AXmax, double AYmin, double AYmax) {
  TkxDoubleArray result{};
  result[0] = Lerp(Ax, AXmin, AXmax, AYmin, AYmax);
  return result;
}

}  // namespace pdcore
