/*
 * Reads the entries of a graphics-state dictionary on demand and keeps the alphas, the soft mask
 * and the font once they are found. The alpha getters check the object table themselves, while the
 * other getters reach the dictionary through GetBaseObject. The mask pointer is borrowed from the
 * dictionary; the font is built and owned here.
 */
#include "engine/content/PDGState.h"

#include "engine/content/PDContentObjects.h"
#include "engine/document/PDPage.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"

namespace pdcore {

TkxPDGState::TkxPDGState(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* AGStateDict,
                         std::string ATag)
    : FTag(std::move(ATag)) {
  FParentDoc = AParentDoc;
  FParentElement = AParentElement;
  FBaseObject = AGStateDict;
  BindTable(PageBaseDoc(AParentDoc));
}

TkxPDGState::~TkxPDGState() = default;

double TkxPDGState::Alpha(const char* AKey) {
  TkxPDBaseObject* object = GetBaseObject();
  double value = kxAlphaAbsent;
  if (object && object->IsDict()) DictNumber(static_cast<TkxPDDictionary*>(object), AKey, value);
  return value;
}

double TkxPDGState::GetStrokeAlpha() {
  CheckValid();
  // kxAlphaAbsent also means "not read yet", so a missing entry is looked up again on each call
  // while a found value is kept.
  if (FStrokeAlpha == kxAlphaAbsent) FStrokeAlpha = Alpha("CA");
  return FStrokeAlpha;
}

double TkxPDGState::GetNonStrokeAlpha() {
  CheckValid();
  if (FNonStrokeAlpha == kxAlphaAbsent) FNonStrokeAlpha = Alpha("ca");
  return FNonStrokeAlpha;
}

TkxPDBaseObject* TkxPDGState::GetSMask() {
  // Fetched before the cached mask is returned, so that a call with a cached mask still goes
  // through the base object.
  TkxPDBaseObject* object = GetBaseObject();
  if (FSMask) return FSMask;
  TkxPDBaseObject* mask = object && object->IsDict() ? static_cast<TkxPDDictionary*>(object)->LookUp("SMask") : nullptr;
  // The name /None leaves FSMask null just like a missing entry; GetSMaskIsNone tells the two
  // apart.
  if (mask && mask->IsDict()) FSMask = mask;
  return FSMask;
}

bool TkxPDGState::GetSMaskIsNone() {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* mask = dict ? dict->LookUp("SMask") : nullptr;
  return mask && mask->IsName() && static_cast<TkxPDName*>(mask)->GetValue() == "None";
}

TkxPDDictionary* TkxPDGState::GetDict() {
  TkxPDBaseObject* object = GetBaseObject();
  return object && object->IsDict() ? static_cast<TkxPDDictionary*>(object) : nullptr;
}

TkxPDFont* TkxPDGState::GetFont(double& ASize) {
  TkxPDDictionary* dict = GetDict();
  TkxPDBaseObject* entry = dict ? dict->LookUp("Font") : nullptr;
  if (!entry || !entry->IsArray()) return nullptr;
  auto* array = static_cast<TkxPDArray*>(entry);
  if (array->GetLength() < 2) return nullptr;
  // The size is read on each call, even when the font itself turns out to be null.
  if (TkxPDBaseObject* size = array->Get(1); size && size->IsNumber())
    ASize = size->IsInteger() ? static_cast<TkxPDInteger*>(size)->GetValue() : static_cast<TkxPDReal*>(size)->GetValue();
  if (!FFontRead) {
    // Set before the attempt, so a font that cannot be made is not tried again.
    FFontRead = true;
    TkxPDBaseObject* font = array->Get(0);
    if (font && font->IsDict()) FFont = TkxPDFont::MakeFont(FParentDoc, FParentElement, FTag + "#Font", font);
  }
  return FFont.get();
}

}  // namespace pdcore
