/*
 * Gives access to the entries of the three go-to actions. Remote and embedded actions share the
 * base class's file name routines and differ only in the rules passed to them. The other
 * properties pair a field with a dictionary entry: a getter refreshes the field from the entry,
 * and a setter updates both, so an action without a dictionary still remembers its values.
 */
#include "engine/document/PDGoToActions.h"

#include "engine/document/PDDestination.h"
#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDFileDesc.h"
#include "engine/objects/PDDictionary.h"

namespace pdcore {

namespace {
constexpr const char* kNewWindow = "NewWindow";
}

// ---- GoTo

TkxPDGoToAction::TkxPDGoToAction(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionGoTo) {}

TkxPDGoToAction::TkxPDGoToAction() : TkxPDGoToAction(std::make_unique<TkxPDDestination>()) {}

TkxPDGoToAction::TkxPDGoToAction(std::unique_ptr<TkxPDDestination> ADestination)
    : TkxPDAction(nullptr, nullptr, std::move(ADestination), nullptr) {
  // The base constructor that takes a destination is given no action type, so it is set here.
  FActionType = actionGoTo;
}

// ---- GoToR

namespace {
// The file specification is made once; a missing /F is added.
constexpr TkxPDAction::TFileNameRules kRemoteRules{true, true, false};
// Read again on every call; a missing /F stays missing.
constexpr TkxPDAction::TFileNameRules kEmbeddedRules{false, false, false};
}  // namespace

TkxPDGoToRemoteAction::TkxPDGoToRemoteAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                             TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionGoToR) {}

TkxPDGoToRemoteAction::TkxPDGoToRemoteAction() : TkxPDGoToRemoteAction(std::make_unique<TkxPDDestination>()) {}

TkxPDGoToRemoteAction::TkxPDGoToRemoteAction(std::unique_ptr<TkxPDDestination> ADestination)
    : TkxPDAction(nullptr, nullptr, std::move(ADestination), nullptr) {
  // As for GoTo, the type is set by hand; the file specification starts with no object behind it,
  // so a name set on it stays in memory.
  FActionType = actionGoToR;
  FFileSpec = std::make_unique<TkxPDFileSpec>();
}

std::string TkxPDGoToRemoteAction::GetFileName() { return ReadFileName(kRemoteRules); }
void TkxPDGoToRemoteAction::SetFileName(const std::string& AValue) { WriteFileName(AValue, kRemoteRules); }

// The field is what is returned, false until an entry is read or a value is set.
bool TkxPDGoToRemoteAction::GetOpenInNewWindow() {
  ReadBoolEntry(Dict(), kNewWindow, FOpenInNewWindow);
  return FOpenInNewWindow;
}

void TkxPDGoToRemoteAction::SetOpenInNewWindow(bool AValue) {
  WriteBoolEntry(DictForWrite(), kNewWindow, AValue);
  FOpenInNewWindow = AValue;
}

// ---- GoToE

TkxPDGoToEmbeddedAction::TkxPDGoToEmbeddedAction(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                                 TkxPDBaseObject* ABaseObject)
    : TkxPDAction(AParentDoc, AParentElement, ABaseObject, actionGoToE) {}

std::string TkxPDGoToEmbeddedAction::GetFileName() { return ReadFileName(kEmbeddedRules); }
void TkxPDGoToEmbeddedAction::SetFileName(const std::string& AValue) { WriteFileName(AValue, kEmbeddedRules); }

bool TkxPDGoToEmbeddedAction::GetOpenInNewWindow() {
  ReadBoolEntry(Dict(), kNewWindow, FOpenInNewWindow);
  return FOpenInNewWindow;
}

void TkxPDGoToEmbeddedAction::SetOpenInNewWindow(bool AValue) {
  WriteBoolEntry(DictForWrite(), kNewWindow, AValue);
  FOpenInNewWindow = AValue;
}

// Reads /R inside the /T dictionary. A missing or non-dictionary /T, or a name other than C and P,
// leaves the field at its last value, which is ttParent at first.
TkxTargetType TkxPDGoToEmbeddedAction::GetTargetType() {
  TkxPDDictionary* dict = Dict();
  TkxPDBaseObject* target = dict ? dict->LookUp("T") : nullptr;
  std::string relation;
  if (target && target->IsDict() && ReadNameEntry(static_cast<TkxPDDictionary*>(target), "R", relation)) {
    if (relation == "C")
      FTargetType = ttChild;
    else if (relation == "P")
      FTargetType = ttParent;
  }
  return FTargetType;
}

void TkxPDGoToEmbeddedAction::SetTargetType(TkxTargetType AValue) {
  if (TkxPDDictionary* dict = DictForWrite()) {
    TkxPDBaseObject* target = dict->LookUp("T");
    // A /T of another kind is replaced by a new dictionary, since /R needs one to live in.
    if (!target || !target->IsDict()) {
      dict->SetKeyValue("T", std::make_unique<TkxPDDictionary>(dict->GetParentDoc()));
      // The new dictionary was moved into its parent, so it is looked up again to get a pointer to
      // it.
      target = dict->LookUp("T");
    }
    WriteNameEntry(static_cast<TkxPDDictionary*>(target), "R", AValue == ttChild ? "C" : "P");
    // The name went into the nested dictionary; the action's own dictionary is marked changed as
    // well.
    dict->SetIsChanged(true);
  }
  FTargetType = AValue;
}

}  // namespace pdcore
