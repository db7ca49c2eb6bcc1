/*
 * Maps the launch action's properties to its dictionary and to the nested /Win dictionary. The
 * file name goes through the base class under kLaunchRules; operation, parameters and directory go
 * through WinDict, which getters call without creating anything and setters call to create /Win
 * when needed. Each value also has a field, which answers when the entry is not there.
 */
#include "engine/document/PDLaunchAction.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDFileDesc.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {
// /F is read again on every call, a dictionary /F makes a new file specification on
// every set, and a missing /F stays missing.
constexpr TkxPDAction::TFileNameRules kLaunchRules{false, false, true};
constexpr const char* kOpen = "open";
constexpr const char* kPrint = "print";
}  // namespace

TkxPDLaunchAction::TkxPDLaunchAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                     TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionLaunch) {}

TkxPDLaunchAction::TkxPDLaunchAction()
    : TkxPDAction(nullptr, nullptr, actionLaunch, std::make_unique<TkxPDFileSpec>()) {}

std::string TkxPDLaunchAction::GetApplicationToLaunch() { return ReadFileName(kLaunchRules); }
void TkxPDLaunchAction::SetApplicationToLaunch(const std::string& AValue) { WriteFileName(AValue, kLaunchRules); }

bool TkxPDLaunchAction::GetOpenInNewWindow() {
  ReadBoolEntry(Dict(), "NewWindow", FOpenInNewWindow);
  return FOpenInNewWindow;
}

void TkxPDLaunchAction::SetOpenInNewWindow(bool AValue) {
  WriteBoolEntry(DictForWrite(), "NewWindow", AValue);
  FOpenInNewWindow = AValue;
}

TkxPDDictionary* TkxPDLaunchAction::WinDict(bool AMake) {
  // A read asks for the plain dictionary and a write for the one meant for writing, so a getter
  // never adds /Win to the document.
  TkxPDDictionary* dict = AMake ? DictForWrite() : Dict();
  if (!dict) return nullptr;
  TkxPDBaseObject* win = dict->LookUp("Win");
  if (win && win->IsDict()) return static_cast<TkxPDDictionary*>(win);
  if (!AMake) return nullptr;
  // Also replaces a /Win that is not a dictionary. Ownership moves to the action's dictionary,
  // hence the second lookup for the pointer.
  dict->SetKeyValue("Win", std::make_unique<TkxPDDictionary>(dict->GetParentDoc()));
  return static_cast<TkxPDDictionary*>(dict->LookUp("Win"));
}

TkxLaunchActionType TkxPDLaunchAction::GetLaunchActionType() {
  std::string operation;
  // The comparison is exact and case-sensitive: "print" gives ltPrint, but "Print" or a missing /O
  // leaves the field at its last value, ltOpen at first.
  if (ReadStringEntry(WinDict(false), "O", operation)) {
    if (operation == kOpen)
      FLaunchActionType = ltOpen;
    else if (operation == kPrint)
      FLaunchActionType = ltPrint;
  }
  return FLaunchActionType;
}

void TkxPDLaunchAction::SetLaunchActionType(TkxLaunchActionType AValue) {
  if (TkxPDDictionary* win = WinDict(true)) {
    // A literal, so that the getter recognises the operation when it reads it back.
    WriteLiteralEntry(win, "O", AValue == ltPrint ? kPrint : kOpen);
    // The entry was written into /Win, so the action's dictionary that holds it is marked changed
    // too.
    Dict()->SetIsChanged(true);
  }
  FLaunchActionType = AValue;
}

const std::string& TkxPDLaunchAction::GetApplicationParameter() {
  ReadStringEntry(WinDict(false), "P", FApplicationParameter);
  return FApplicationParameter;
}

void TkxPDLaunchAction::SetApplicationParameter(const std::string& AValue) {
  // Without a dictionary to write to, WinDict returns null and the value is kept in the field
  // only.
  if (TkxPDDictionary* win = WinDict(true)) {
    WriteStringEntry(win, "P", AValue);
    Dict()->SetIsChanged(true);
  }
  FApplicationParameter = AValue;
}

const std::string& TkxPDLaunchAction::GetDefaultDirectory() {
  ReadStringEntry(WinDict(false), "D", FDefaultDirectory);
  return FDefaultDirectory;
}

void TkxPDLaunchAction::SetDefaultDirectory(const std::string& AValue) {
  // Same order as for the parameter: the entry and the change mark first, then the field in either
  // case.
  if (TkxPDDictionary* win = WinDict(true)) {
    WriteStringEntry(win, "D", AValue);
    Dict()->SetIsChanged(true);
  }
  FDefaultDirectory = AValue;
}

}  // namespace pdcore
