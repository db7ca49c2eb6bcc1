#include "engine/content/PDGState.h"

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

double TkxPDGState::Alpha(const char* AKey) const {
  TkxPDBaseObject* object = GetBaseObject();
  if (!object || !object->IsDict()) return 1.0;
  TkxPDBaseObject* value = static_cast<TkxPDDictionary*>(object)->LookUp(AKey);
  if (value && value->IsReal()) return static_cast<TkxPDReal*>(value)->GetValue();
  if (value && value->IsInteger()) return static_cast<TkxPDInteger*>(value)->GetValue();
  return 1.0;
}

double TkxPDGState::GetStrokeAlpha() const { return Alpha("CA"); }

double TkxPDGState::GetFillAlpha() const { return Alpha("ca"); }

}  // namespace pdcore
