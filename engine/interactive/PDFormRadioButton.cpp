/*
 * Reads and switches a group of radio buttons whose widgets are the entries of /Kids. The kids are
 * walked once, on first need, into two lists held by the group: item objects and on-state names.
 * Methods that use those lists call ReadItems first, so callers need no set-up step. Selecting
 * works on the dictionaries: each kid's /AS is changed, and the group's /V records the chosen
 * name. Reading the selection goes the other way, from the group's value back to a position in the
 * name list.
 */
#include "engine/interactive/PDFormRadioButton.h"

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

// A blank group has no /Kids to walk, so it counts as read from the start and its lists hold just
// what AddRadioItem puts there.
TkxPDFormRadioButton::TkxPDFormRadioButton() : TkxPDFormField(ftRadio) { FItemsRead = true; }

TkxPDFormRadioButton::TkxPDFormRadioButton(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                           TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormRadioButton::~TkxPDFormRadioButton() = default;

// The clone is a blank group: items, options and settings are not carried over.
std::unique_ptr<TkxPDFormField> TkxPDFormRadioButton::Clone() const {
  return std::make_unique<TkxPDFormRadioButton>();
}

void TkxPDFormRadioButton::ReadItems() {
  if (FItemsRead) return;
  // Set before the lookup, so a group without /Kids also counts as read and a second call can't
  // append the kids again.
  FItemsRead = true;
  TkxPDArray* kids = LookUpArray(GetDict(), "Kids");
  if (!kids) return;
  for (int32_t i = 0; i < kids->GetLength(); ++i) {
    TkxPDBaseObject* kid = kids->Get(i);
    if (!kid) continue;
    FRadioItemList.push_back(std::make_unique<TkxPDRadioItem>(FParentDoc, this, kid));
    if (TkxPDDictionary* widget = AsDictionary(kid))
      for (std::string& state : AppearanceStates(*widget))
        if (state != kxOffState) FOptions.push_back(std::move(state));
  }
}

std::string TkxPDFormRadioButton::GetOptions(int32_t AIndex) {
  ReadItems();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < FOptions.size() ? FOptions[static_cast<size_t>(AIndex)]
                                                                       : std::string();
}

int32_t TkxPDFormRadioButton::GetOptionCount() {
  ReadItems();
  return static_cast<int32_t>(FOptions.size());
}

int32_t TkxPDFormRadioButton::GetItemCount() {
  ReadItems();
  return static_cast<int32_t>(FRadioItemList.size());
}

TkxPDRadioItem* TkxPDFormRadioButton::GetRadioItem(int32_t AIndex) {
  ReadItems();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < FRadioItemList.size()
             ? FRadioItemList[static_cast<size_t>(AIndex)].get()
             : nullptr;
}

int32_t TkxPDFormRadioButton::AddRadioItem(std::unique_ptr<TkxPDRadioItem> ARadioItem) {
  // Reading first keeps the kids of the dictionary ahead of the added item. A null item returns -1
  // and changes neither list; the first item of an empty group returns 0.
  ReadItems();
  if (!ARadioItem) return -1;
  // The value must be taken before the move below, which empties ARadioItem.
  FOptions.push_back(rtl::WideToAnsi(ARadioItem->GetValue()));
  FRadioItemList.push_back(std::move(ARadioItem));
  return static_cast<int32_t>(FRadioItemList.size()) - 1;
}

// Searched afresh on each call, as the group's value may have changed since. The first equal name
// wins, and the comparison is exact, letter case included.
int32_t TkxPDFormRadioButton::GetSelectedItemIndex() {
  ReadItems();
  const std::string value = rtl::WideToAnsi(GetValue());
  FSelectedItemIndex = -1;
  for (size_t i = 0; i < FOptions.size(); ++i)
    if (FOptions[i] == value) {
      FSelectedItemIndex = static_cast<int32_t>(i);
      break;
    }
  return FSelectedItemIndex;
}

void TkxPDFormRadioButton::SetSelectedItemIndex(int32_t AIndex) {
  if (!GetDict()) return;
  ReadItems();
  const std::string selected = GetOptions(AIndex);
  // With three kids and AIndex 1, kids 0 and 2 get Off and kid 1 gets its own name. Off leaves /V
  // and /DV alone, so the pass over kid 2 can't undo what kid 1 wrote.
  for (int32_t k = 0; k < GetItemCount(); ++k) SetOptions(k, k == AIndex ? selected : kxOffState);
  FSelectedItemIndex = AIndex;
}

void TkxPDFormRadioButton::SetOptions(int32_t AIndex, const std::string& AValue) {
  ReadItems();
  TkxPDDictionary* dict = GetDict();
  TkxPDArray* kids = LookUpArray(dict, "Kids");
  TkxPDDictionary* kid = kids ? AsDictionary(kids->Get(AIndex)) : nullptr;
  if (!kid || AValue.empty()) return;
  std::string shown;
  // A kid without a readable /AS ends the call here, before the group's /V and /DV are touched.
  if (!ReadNameEntry(kid, "AS", shown)) return;
  if (shown != AValue) kid->SetKeyValue("AS", TkxPDName::FromDecoded(AValue));
  if (AValue != kxOffState) {
    dict->SetKeyValue("V", TkxPDName::FromDecoded(AValue));
    dict->SetKeyValue("DV", TkxPDName::FromDecoded(AValue));
  }
}

bool TkxPDFormRadioButton::GetAtleastOneSelectedItem() { return ReadFlagBit(kxFfNoToggleToOff, FAtleastOneSelectedItem); }

void TkxPDFormRadioButton::SetAtleastOneSelectedItem(bool AValue) {
  FAtleastOneSelectedItem = AValue;
  WriteFlagBit(kxFfNoToggleToOff, AValue);
}

TkxSelectionSymbol TkxPDFormRadioButton::GetSymbol() {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return FSymbol;
  // A bound group starts again from the circle, so a symbol held from an earlier call doesn't show
  // through; a blank group answers the held one.
  FSymbol = csCircle;
  TkxPDArray* kids = LookUpArray(dict, "Kids");
  ReadSymbol(kids ? LookUpDict(AsDictionary(kids->Get(0)), "MK") : nullptr, FSymbol);
  return FSymbol;
}

void TkxPDFormRadioButton::SetSymbol(TkxSelectionSymbol AValue) {
  FSymbol = AValue;
  if (GetDict()) WriteLiteralEntry(&OwnMK(), "CA", SymbolCharacter(AValue));
}

void TkxPDFormRadioButton::WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) {
  ReadItems();
  const std::string value = rtl::WideToAnsi(AValue);
  const std::string state =
      value == kxOffState ? std::string(kxOffState) : FOptions.empty() ? value : MatchState(FOptions, value);
  // Thrown before any widget or /V is changed, so a refused value leaves the group as it was. An
  // empty value for a group without options ends here too.
  if (state.empty()) throw ExBadFormField(std::string(ErrFieldNoSuchState) + value);
  SwitchWidgetStates(Widgets(), state, false);
  ADict.SetKeyValue("V", TkxPDName::FromDecoded(state));
}

}  // namespace pdcore
