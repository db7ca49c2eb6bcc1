#include "engine/document/PDURIAction.h"

#include <algorithm>
#include <cctype>

#include "engine/document/PDEntryAccess.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

TkxPDURIAction::TkxPDURIAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionURI) {}

TkxPDURIAction::TkxPDURIAction() : TkxPDAction(nullptr, nullptr, actionURI) {}

TkxPDURIAction::TkxPDURIAction(const std::string& AURI) : TkxPDAction(nullptr, nullptr, actionURI), FURI(AURI) {}

const std::string& TkxPDURIAction::GetURI() {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* value = dict ? dict->LookUp("URI") : nullptr;
  if (!value || !value->IsString()) return FURI;
  const auto& uri = static_cast<const TkxPDString&>(*value);
  if (!uri.IsHexString()) {
    FURI = uri.GetString();
    return FURI;
  }
  // A URI is bytes, never a text string; an odd last digit stands for digit and 0.
  std::string digits = uri.GetString();
  if (std::count_if(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) % 2)
    digits += '0';
  const Bytes bytes = HexToByteArray(digits);
  FURI.assign(bytes.begin(), bytes.end());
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
