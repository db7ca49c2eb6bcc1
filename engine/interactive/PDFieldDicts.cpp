// The field dictionaries of the page's field writer, one per field class, with their
// entries in the order they are written.
#include "engine/document/PDPage.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/interactive/PDFieldWriter.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormRadioButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

std::unique_ptr<TkxPDName> Name(const std::string& AName) { return TkxPDName::FromDecoded(AName); }
// The false asks for a literal string, not a hexadecimal one. AText goes in as it stands, so text
// that may hold Unicode takes TextStringObject instead.
std::unique_ptr<TkxPDString> Literal(const std::string& AText) { return std::make_unique<TkxPDString>(AText, false); }

// The /Ff of a radio group: the radio bit, no-toggle-to-off when one item must stay on.
int32_t RadioFlags(bool AAtleastOne) { return kxFfRadio | (AAtleastOne ? kxFfNoToggleToOff : 0); }

}  // namespace

// One call to SetWidgetFlagBits supplies both numbers, so /Ff and /F describe the same state of
// the field. Radio buttons do not come through here: their /Ff needs extra bits and their kids
// carry /F alone.
void TkxPDFieldWriter::AddFlagEntries(TkxPDFormField& AField, TkxPDDictionary& ADict) {
  const TkxWidgetFlags flags = SetWidgetFlagBits(AField);
  ADict.Add("Ff", std::make_unique<TkxPDInteger>(flags.Field));
  ADict.Add("F", std::make_unique<TkxPDInteger>(flags.Annot));
}

// The opening entries of text fields and, through AddChoiceEntries, of combo and list boxes.
// Buttons build theirs separately.
void TkxPDFieldWriter::BeginValueField(TkxPDFormField& AField, TkxPDDictionary& ADict, std::string&) {
  AddCommonWidgetEntries(AField, ADict);
  ADict.Add("Q", std::make_unique<TkxPDInteger>(static_cast<int32_t>(AField.GetJustification())));
  ADict.Add("AA", CreateFormFieldAActionDict(AField.GetActions(), AField.GetTriggers()));
}

// A push button gets /A where the other builders write /AA, and no /V or /DV, because it keeps no
// value. With a null or empty action list, or a null first action, /A is left out; later actions
// in the list are not written.
std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreatePushButtonDict(TkxPDFormPushButton& AField,
                                                                        std::string& AFontName) {
  auto dict = NewDict();
  AddCommonWidgetEntries(AField, *dict);
  dict->Add("Q", std::make_unique<TkxPDInteger>(static_cast<int32_t>(AField.GetJustification())));
  dict->Add("FT", Name("Btn"));
  AddFlagEntries(AField, *dict);
  // A button does one thing when pressed: its first action.
  if (TkxPDActionList* actions = AField.GetActions(); actions && !actions->empty() && actions->front())
    dict->Add("A", FPage.CreateActionDict(*actions->front()));
  auto mk = NewDict();
  InsertMKDictEntries(AField, *mk);
  dict->Add("MK", std::move(mk));
  dict->Add("H", Name("P"));
  // AFontName goes by reference to CreateAppDict before it goes to InsertDADictEntries, so a name
  // stored while the appearance is made is the one the default appearance sees. The other builders
  // keep this order too.
  if (auto appearance = CreateAppDict(AField, AFontName, nullptr)) dict->Add("AP", std::move(appearance));
  InsertDADictEntries(AField, *dict, AFontName);
  return dict;
}

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateCheckBoxDict(TkxPDFormCheckBox& AField,
                                                                      std::string& AFontName) {
  auto dict = NewDict();
  AddCommonWidgetEntries(AField, *dict);
  dict->Add("Q", std::make_unique<TkxPDInteger>(static_cast<int32_t>(AField.GetJustification())));
  AddFlagEntries(AField, *dict);
  dict->Add("FT", Name("Btn"));
  dict->Add("AA", CreateFormFieldAActionDict(AField.GetActions(), AField.GetTriggers()));
  dict->Add("H", Name("N"));
  // One state name serves /V, /AS and /DV, so resetting the form returns the box to the state it
  // was written in. A reader picks the stream in /AP /N by the name in /AS, so "Yes" and
  // kxOffState have to match the keys used there.
  const std::string state = AField.GetIsChecked() ? "Yes" : kxOffState;
  dict->Add("V", Name(state));
  dict->Add("AS", Name(state));
  dict->Add("DV", Name(state));
  if (auto appearance = CreateAppDict(AField, AFontName, nullptr)) dict->Add("AP", std::move(appearance));
  auto mk = NewDict();
  InsertMKDictEntries(AField, *mk);
  dict->Add("MK", std::move(mk));
  InsertDADictEntries(AField, *dict, AFontName);
  return dict;
}

// Builds the group dictionary as the return value and one widget dictionary per item, appended to
// AKids in item order. The two are not linked here: /Kids stays empty and each /Parent is null.
std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateRadioBtnDict(
    TkxPDFormRadioButton& AField, std::string& AFontName, std::vector<std::unique_ptr<TkxPDDictionary>>& AKids) {
  // The index may select nothing, so the item is tested for null before /V uses it. With items A,
  // B and C and index 1, /V is B and the kids' /AS are Off, B, Off; with no item selected, all
  // four are Off.
  const int32_t selected = AField.GetSelectedItemIndex();
  const bool atleastOne = AField.GetAtleastOneSelectedItem();
  TkxPDRadioItem* selectedItem = AField.GetRadioItem(selected);
  auto dict = NewDict();
  // An empty default leaves the key out, as an empty name would name no state.
  if (const std::string defaultValue = AField.GetDefaultValue(); !defaultValue.empty())
    dict->Add("DV", Name(defaultValue));
  // The value is the item shown on, whether or not one must stay on.
  dict->Add("V", Name(selectedItem ? rtl::WideToAnsi(selectedItem->GetValue()) : std::string(kxOffState)));
  dict->Add("FT", Name("Btn"));
  dict->Add("T", TextStringObject(AField.GetFieldNameW()));
  dict->Add("TU", Literal(AField.GetAltFieldName()));
  dict->Add("Kids", std::make_unique<TkxPDArray>(PageBaseDoc(FPage.GetParentDoc())));
  dict->Add("F", std::make_unique<TkxPDInteger>(SetWidgetFlagBits(AField).Annot));
  // The group is the field: the read-only and other preference bits belong here.
  dict->Add("Ff", std::make_unique<TkxPDInteger>(RadioFlags(atleastOne) | SetWidgetFlagBits(AField).Field));

  const TkxWidgetFlags groupFlags = SetWidgetFlagBits(AField);
  for (int32_t i = 0; i < AField.GetItemCount(); ++i) {
    // The item supplies the common entries and /MK, while the symbol, actions, flags and /DA come
    // from the group and are alike for all kids.
    TkxPDRadioItem& item = *AField.GetRadioItem(i);
    auto kid = NewDict();
    AddCommonWidgetEntries(item, *kid, false);
    // No /Ff of its own: a kid inherits the group's, and readers take a kid's own
    // flags for the field's.
    kid->Add("F", std::make_unique<TkxPDInteger>(groupFlags.Annot));
    kid->Add("Parent", std::make_unique<TkxPDNull>());
    auto mk = NewDict();
    InsertMKDictEntries(item, *mk);
    mk->Add("CA", Literal(WrittenSymbolCharacter(AField.GetSymbol())));
    kid->Add("MK", std::move(mk));
    kid->Add("AA", CreateFormFieldAActionDict(AField.GetActions(), AField.GetTriggers()));
    // The kid is chosen by index, not by value, so of two items with equal values just the
    // selected one is shown on. The value is converted as it is for /V, which keeps the two names
    // identical.
    kid->Add("AS", Name(i == selected ? rtl::WideToAnsi(item.GetValue()) : std::string(kxOffState)));
    kid->Add("H", Name("P"));
    if (auto appearance = CreateAppDict(AField, AFontName, &item)) kid->Add("AP", std::move(appearance));
    InsertDADictEntries(AField, *kid, AFontName);
    AKids.push_back(std::move(kid));
  }
  return dict;
}

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateTextFieldDict(TkxPDFormTextField& AField,
                                                                       std::string& AFontName) {
  auto dict = NewDict();
  BeginValueField(AField, *dict, AFontName);
  auto mk = NewDict();
  InsertMKDictEntries(AField, *mk);
  dict->Add("MK", std::move(mk));
  if (auto appearance = CreateAppDict(AField, AFontName, nullptr)) dict->Add("AP", std::move(appearance));
  dict->Add("FT", Name("Tx"));
  InsertDADictEntries(AField, *dict, AFontName);
  // The value is wide already, while the default is held as ANSI and widened first; both then
  // follow the same rule for plain and Unicode text.
  dict->Add("V", TextStringObject(AField.GetValue()));
  dict->Add("DV", TextStringObject(rtl::AnsiToWide(AField.GetDefaultValue())));
  // A limit of 0 or less counts as no limit. It must not be written, since a reader could take
  // /MaxLen 0 as allowing no characters.
  if (AField.GetMaxLength() > 0) dict->Add("MaxLen", std::make_unique<TkxPDInteger>(AField.GetMaxLength()));
  AddFlagEntries(AField, *dict);
  return dict;
}

// AValue must be the export value, and any sorting must be done before the call, because /Opt
// follows the list's current order.
void TkxPDFieldWriter::AddChoiceEntries(TkxPDFormChoiceBox& AField, TkxPDDictionary& ADict, std::string& AFontName,
                                        const std::string& AValue) {
  BeginValueField(AField, ADict, AFontName);
  auto opt = std::make_unique<TkxPDArray>();
  for (const TkxChoiceOption& option : AField.GetOptionList()) {
    // Equal texts need just one string: Red shown as Red gives (Red). US shown as United States
    // gives the pair [(US) (United States)], export value first, as readers expect.
    if (option.Export == option.Display) {
      opt->Add(Literal(option.Export));
    } else {
      // Items added with a display text of their own keep it.
      auto pair = std::make_unique<TkxPDArray>();
      pair->Add(Literal(option.Export));
      pair->Add(Literal(option.Display));
      opt->Add(std::move(pair));
    }
  }
  ADict.Add("Opt", std::move(opt));
  ADict.Add("FT", Name("Ch"));
  auto mk = NewDict();
  InsertMKDictEntries(AField, *mk);
  ADict.Add("MK", std::move(mk));
  if (auto appearance = CreateAppDict(AField, AFontName, nullptr)) ADict.Add("AP", std::move(appearance));
  InsertDADictEntries(AField, ADict, AFontName);
  ADict.Add("V", Literal(AValue));
  ADict.Add("DV", Literal(AField.GetDefaultValue()));
  AddFlagEntries(AField, ADict);
}

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateComboBoxDict(TkxPDFormComboBox& AField,
                                                                      std::string& AFontName) {
  // Sorts the field's own list before the selected index is read and /Opt is built. An index read
  // earlier could point at another option afterwards.
  if (AField.GetIsSortedList()) AField.SortOptions();
  // The value last set (selecting an item sets it too), else the selected item.
  const int32_t selected = AField.GetSelectedItemIndex();
  std::string value = AField.ExportValueOf(rtl::WideToAnsi(AField.GetValue()));
  // The fallback needs an index inside the list: with three options, 2 gives the third one's
  // export value, while -1 or 3 leaves the value empty.
  if (value.empty() && selected >= 0 && selected < AField.GetOptionCount()) value = AField.GetExportValue(selected);
  auto dict = NewDict();
  AddChoiceEntries(AField, *dict, AFontName, value);
  return dict;
}

std::unique_ptr<TkxPDDictionary> TkxPDFieldWriter::CreateListBoxDict(TkxPDFormListBox& AField,
                                                                     std::string& AFontName) {
  if (AField.GetIsSortedList()) AField.SortOptions();
  auto dict = NewDict();
  // Unlike a combo box, a list box does not fall back on the selected index; the value alone
  // decides /V.
  AddChoiceEntries(AField, *dict, AFontName, AField.ExportValueOf(rtl::WideToAnsi(AField.GetValue())));
  return dict;
}

}  // namespace pdcore
