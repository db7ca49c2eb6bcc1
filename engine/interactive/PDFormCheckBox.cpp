/*
 * Keeps the state of a check box in step across the field's /V and the /AS of its widgets. The
 * state names come from the widgets' appearance dictionaries and are cached; SetIsChecked picks
 * one of them and goes through the base's SetValue, which calls back into WriteValueEntries here.
 * That method settles the state name before it changes an entry. The free functions translate
 * between symbols and caption characters and switch widget states, and hold no data of their own.
 */
#include "engine/interactive/PDFormCheckBox.h"

#include <algorithm>

#include "engine/document/PDEntryAccess.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

// Indexed by TkxSelectionSymbol, so the order has to follow the enum; the assertion below catches
// a changed length but not a changed order.
constexpr const char* kSymbolCharacters[] = {"4", "l", "6", "u", "n", "H"};
static_assert(sizeof kSymbolCharacters / sizeof kSymbolCharacters[0] == csStar + 1);
constexpr const char* kWrittenCross = "8";

}  // namespace

const char* SymbolCharacter(TkxSelectionSymbol ASymbol) {
  // The cast turns a negative value into a huge index, so one comparison catches both ends of the
  // range and such values give the circle.
  const auto index = static_cast<size_t>(ASymbol);
  return index <= csStar ? kSymbolCharacters[index] : kSymbolCharacters[csCircle];
}

const char* WrittenSymbolCharacter(TkxSelectionSymbol ASymbol) {
  return ASymbol == csCross ? kWrittenCross : SymbolCharacter(ASymbol);
}

bool SymbolOfCharacter(std::string_view AText, TkxSelectionSymbol& ASymbol) {
  // "8" is tested apart because the table holds only "6" for a cross.
  if (AText == kWrittenCross) {
    ASymbol = csCross;
    return true;
  }
  for (int i = csCheck; i <= csStar; ++i)
    if (AText == kSymbolCharacters[i]) {
      ASymbol = static_cast<TkxSelectionSymbol>(i);
      return true;
    }
  return false;
}

// The result of SymbolOfCharacter is dropped on purpose of the contract: with an unknown text
// ASymbol keeps what the caller put in, which serves as the default.
void ReadSymbol(const TkxPDDictionary* AMK, TkxSelectionSymbol& ASymbol) {
  if (TkxPDBaseObject* ca = AMK ? AMK->LookUp("CA") : nullptr; ca && ca->IsString())
    SymbolOfCharacter(DecodeTextStringAnsi(static_cast<TkxPDString&>(*ca)), ASymbol);
}

std::string MatchState(const std::vector<std::string>& AStates, const std::string& AValue) {
  // The exact pass runs over all states first, so with "yes" and "Yes" the value "Yes" finds the
  // second, not the first that differs only in case.
  for (const std::string& state : AStates)
    if (state == AValue) return state;
  for (const std::string& state : AStates)
    if (SameStateName(state, AValue)) return state;
  return {};
}

void SwitchWidgetStates(const std::vector<TkxPDDictionary*>& AWidgets, const std::string& AState,
                        bool AStatelessToo) {
  for (TkxPDDictionary* widget : AWidgets) {
    const std::vector<std::string> states = AppearanceStates(*widget);
    std::string shown = AState;
    if (states.empty()) {
      if (!AStatelessToo) continue;
    } else if (std::find(states.begin(), states.end(), AState) == states.end()) {
      // With AState "Yes", a widget with the states "Yes" and "Off" shows "Yes", while one with
      // "No" and "Off" goes to "Off".
      shown = kxOffState;
    }
    std::string current;
    // A widget that already shows the state is left alone, so its dictionary gets no needless
    // write.
    if (ReadNameEntry(widget, "AS", current) && current == shown) continue;
    widget->SetKeyValue("AS", TkxPDName::FromDecoded(shown));
  }
}

// A blank field has no widgets to read, so its empty list counts as read already.
TkxPDFormCheckBox::TkxPDFormCheckBox() : TkxPDFormField(ftCheckBox) { FOptionsRead = true; }

TkxPDFormCheckBox::TkxPDFormCheckBox(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                     TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormCheckBox::~TkxPDFormCheckBox() = default;

std::unique_ptr<TkxPDFormField> TkxPDFormCheckBox::Clone() const { return std::make_unique<TkxPDFormCheckBox>(); }

const std::vector<std::string>& TkxPDFormCheckBox::Options() {
  // A flag, not an empty list, marks the reading as done, since a box without appearance states
  // rightly has no names.
  if (!FOptionsRead) {
    FOptionsRead = true;
    // The states of every widget, each name once, in the order met.
    for (TkxPDDictionary* widget : Widgets())
      for (std::string& state : AppearanceStates(*widget))
        if (std::find(FOption.begin(), FOption.end(), state) == FOption.end()) FOption.push_back(std::move(state));
  }
  return FOption;
}

std::string TkxPDFormCheckBox::GetOption(int32_t AIndex) {
  const std::vector<std::string>& options = Options();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < options.size() ? options[static_cast<size_t>(AIndex)]
                                                                      : std::string();
}

int32_t TkxPDFormCheckBox::GetOptionCount() { return static_cast<int32_t>(Options().size()); }

bool TkxPDFormCheckBox::GetIsChecked() {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return FIsChecked;
  const std::u16string value = GetValue();
  std::string shown;
  // /V goes before /AS, and when neither tells the state, the last known one stands.
  if (!value.empty())
    FIsChecked = value != u"Off";
  else if (ReadNameEntry(dict, "AS", shown))
    FIsChecked = shown != kxOffState;
  return FIsChecked;
}

void TkxPDFormCheckBox::SetIsChecked(bool AValue) {
  TkxPDDictionary* dict = GetDict();
  if (!dict) {
    FIsChecked = AValue;
    return;
  }
  if (!AValue) {
    SetValue(u"Off");
    FIsChecked = false;
    return;
  }
  for (const std::string& state : Options())
    if (state != kxOffState) {
      // SetValue may throw, so /DV and the held flag follow it and stay as they were on failure.
      SetValue(rtl::AnsiToWide(state));
      dict->SetKeyValue("DV", TkxPDName::FromDecoded(state));
      FIsChecked = true;
      return;
    }
}

TkxSelectionSymbol TkxPDFormCheckBox::GetSymbol() {
  TkxPDDictionary* dict = GetDict();
  if (!dict) return FSymbol;
  TkxPDDictionary* mk = nullptr;
  // A field with /Kids never falls back to its own /MK here, even when the first kid has none; the
  // held symbol is returned then.
  if (TkxPDArray* kids = LookUpArray(dict, "Kids"))
    mk = kids->GetLength() > 0 ? LookUpDict(AsDictionary(kids->Get(0)), "MK") : nullptr;
  else
    mk = LookUpDict(dict, "MK");
  ReadSymbol(mk, FSymbol);
  return FSymbol;
}

void TkxPDFormCheckBox::SetSymbol(TkxSelectionSymbol AValue) {
  FSymbol = AValue;
  if (GetDict()) WriteLiteralEntry(&OwnMK(), "CA", SymbolCharacter(AValue));
}

void TkxPDFormCheckBox::WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) {
  const std::string value = rtl::WideToAnsi(AValue);
  const std::vector<std::string>& options = Options();
  std::string state;
  if (value == kxOffState)
    state = kxOffState;
  else
    state = options.empty() ? value : MatchState(options, value);
  // Nothing has been written yet, so a rejected value leaves /V and each /AS untouched. With the
  // states "Off" and "Yes", "yes" passes and is stored as "Yes", while "On" is refused.
  if (state.empty()) throw ExBadFormField(std::string(ErrFieldNoSuchState) + value);
  std::vector<TkxPDDictionary*> widgets = Widgets();
  // Without a recognised widget the field's own dictionary takes the /AS.
  if (widgets.empty()) widgets.push_back(&ADict);
  SwitchWidgetStates(widgets, state, options.empty());
  ADict.SetKeyValue("V", TkxPDName::FromDecoded(state));
}

}  // namespace pdcore
