#include "engine/document/PDURIAction.h"

#include "engine/document/PDEntryAccess.h"

namespace pdcore {

TkxPDURIAction::TkxPDURIAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionURI) {}

TkxPDURIAction::TkxPDURIAction() : TkxPDAction(nullptr, nullptr, actionURI) {}

TkxPDURIAction::TkxPDURIAction(const std::string& AURI) : TkxPDAction(nullptr, nullptr, actionURI), FURI(AURI) {}

const std::string& TkxPDURIAction::GetURI() {
  ReadStringEntry(Dict(), "URI", FURI);
  return FURI;
}

void TkxPDURIAction::SetURI(const std::string& AValue) {
  WriteStringEntry(DictForWrite(), "URI", AValue);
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
