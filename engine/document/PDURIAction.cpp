/*
 * Reads and writes the entries of a URI action, keeping the last known values in fields. The
 * getters consult the dictionary on each call, so a change made there directly is picked up; the
 * setters write the dictionary first and then the field.
 */
#include "engine/document/PDURIAction.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDTextString.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"

namespace pdcore {

TkxPDURIAction::TkxPDURIAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionURI) {}

TkxPDURIAction::TkxPDURIAction() : TkxPDAction(nullptr, nullptr, actionURI) {}

TkxPDURIAction::TkxPDURIAction(const std::string& AURI) : TkxPDAction(nullptr, nullptr, actionURI), FURI(AURI) {}

// A missing entry, or one that is not a string, leaves FURI as it was. The result refers to that
// field, so a later GetURI or SetURI can change the text a caller still holds.
const std::string& TkxPDURIAction::GetURI() {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* value = dict ? dict->LookUp("URI") : nullptr;
  if (!value || !value->IsString()) return FURI;
  // A URI is bytes, never a text string.
  FURI = StringBytes(static_cast<const TkxPDString&>(*value));
  return FURI;
}

void TkxPDURIAction::SetURI(const std::string& AValue) {
  // The bytes as they are (PDTextString's EncodeURI makes them of Unicode text).
  WriteLiteralEntry(DictForWrite(), "URI", AValue);
  FURI = AValue;
}

bool TkxPDURIAction::GetTrackMousePointer() {
  ReadBoolEntry(Dict(), "IsMap", FTrackMousePointer);
  return FTrackMousePointer;
}

void TkxPDURIAction::SetTrackMousePointer(bool AValue) {
  WriteBoolEntry(DictForWrite(), "IsMap", AValue);
  FTrackMousePointer = AValue;
}

}  // namespace pdcore
