#include "engine/content/PDGState.h"

#include "engine/content/PDContentObjects.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

TkxPDGState::TkxPDGState(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AGStateDict,
                         std::string ATag)
    : FTag(std::move(ATag)) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AGStateDict;
  BindTable(PageBaseDoc(AParentDoc));
}

double TkxPDGState::Alpha(const char* AKey) {
  TkxPDBaseObject* object = GetBaseObject();
  double value = kxAlphaAbsent;
  if (object && object->IsDict()) DictNumber(static_cast<TkxPDDictionary*>(object), AKey, value);
  return value;
}

double TkxPDGState::GetStrokeAlpha() {
  CheckValid();
  if (FStrokeAlpha == kxAlphaAbsent) FStrokeAlpha = Alpha("CA");
  return FStrokeAlpha;
}

double TkxPDGState::GetNonStrokeAlpha() {
  CheckValid();
  if (FNonStrokeAlpha == kxAlphaAbsent) FNonStrokeAlpha = Alpha("ca");
  return FNonStrokeAlpha;
}

TkxPDBaseObject* TkxPDGState::GetSMask() {
  TkxPDBaseObject* object = GetBaseObject();
  if (FSMask) return FSMask;
  TkxPDBaseObject* mask = object && object->IsDict() ? static_cast<TkxPDDictionary*>(object)->LookUp("SMask") : nullptr;
  if (mask && mask->IsDict()) FSMask = mask;
  return FSMask;
}

}  // namespace pdcore
