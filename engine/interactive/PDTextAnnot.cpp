/*
 * Reads and writes a note's open flag and review state. The getters consult the dictionary on each
 * call and refresh the held member from it; without the entry they return the value held last.
 */
#include "engine/interactive/PDTextAnnot.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

namespace pdcore {

bool TkxPDTextAnnot::GetOpen() {
  if (TkxPDDictionary* dict = GetDict())
    if (TkxPDBaseObject* open = dict->LookUp("Open")) {
      if (!open->IsBoolean()) throw PDModelException::ExBadAnnotation();
      FOpen = static_cast<TkxPDBoolean*>(open)->GetValue();
    }
  return FOpen;
}

void TkxPDTextAnnot::setOpen(bool AValue) {
  // Written before the member changes, so an exception here leaves FOpen as it was.
  WriteBoolEntry(GetDict(), "Open", AValue);
  FOpen = AValue;
}

// AHeld is the member behind the entry. The result refers to it, so a later read or set changes
// what the caller sees.
const std::string& TkxPDTextAnnot::StringEntry(const char* AKey, std::string& AHeld) {
  if (TkxPDDictionary* dict = GetDict())
    if (TkxPDBaseObject* value = dict->LookUp(AKey)) {
      if (!value->IsString()) throw PDModelException::ExBadAnnotation();
      AHeld = DecodeTextStringAnsi(static_cast<TkxPDString&>(*value));
    }
  return AHeld;
}

void TkxPDTextAnnot::SetState(const std::string& AValue) {
  WriteLiteralEntry(GetDict(), "State", AValue);
  FState = AValue;
}

void TkxPDTextAnnot::SetStateModel(const std::string& AValue) {
  WriteLiteralEntry(GetDict(), "StateModel", AValue);
  FStateModel = AValue;
}

}  // namespace pdcore
