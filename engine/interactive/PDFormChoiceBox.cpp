/*
 * Holds the options of a choice field as a list in memory beside the /Opt array they came from,
 * and turns a value into the entries that select an option. ReadOptions fills the list once, and
 * the methods that use the list call it first. Each item remembers its element of /Opt, which lets
 * SetOptions and WriteValueEntries find that element again even when list and array are ordered
 * differently. Values are matched on the Unicode texts, while the string getters serve the code
 * page texts.
 */
#include "engine/interactive/PDFormChoiceBox.h"

#include <algorithm>

#include "engine/document/PDObjectUtils.h"
#include "engine/interactive/AnnotResStrings.h"
#include "engine/interactive/PDFieldEntries.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"

namespace pdcore {

namespace {

std::unique_ptr<TkxPDString> Literal(const std::string& AText) { return std::make_unique<TkxPDString>(AText, false); }

// An option with export "FR" and display "France" becomes an array of the two, export first; equal
// texts become a single string. ReadOptions reads both forms back.
std::unique_ptr<TkxPDBaseObject> OptElement(const TkxChoiceOption& AOption) {
  if (AOption.Export == AOption.Display) return Literal(AOption.Export);
  auto pair = std::make_unique<TkxPDArray>();
  pair->Add(Literal(AOption.Export));
  pair->Add(Literal(AOption.Display));
  return pair;
}

TkxPDString* AsString(TkxPDBaseObject* AObject) {
  return AObject && AObject->IsString() ? static_cast<TkxPDString*>(AObject) : nullptr;
}

bool LessIgnoringCase(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char AX, char AY) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Bytes are compared as unsigned, so characters from 0x80 up sort after ASCII whether or not
    // char is signed. Only A to Z are folded.
    return static_cast<unsigned char>(lower(AX)) < static_cast<unsigned char>(lower(AY));
  });
}

}  // namespace

// A blank field has no /Opt, so the list starts empty and counts as read; items come from AddItem.
TkxPDFormChoiceBox::TkxPDFormChoiceBox(TkxFormFieldType AType) : TkxPDFormField(AType) { FOptionsRead = true; }

TkxPDFormChoiceBox::TkxPDFormChoiceBox(TkxObject* AParentDoc, TkxPDElement* AParentElement,
                                       TkxPDBaseObject* ABaseObject)
    : TkxPDFormField(AParentDoc, AParentElement, ABaseObject) {}

TkxPDFormChoiceBox::~TkxPDFormChoiceBox() = default;

void TkxPDFormChoiceBox::ReadOptions() {
  if (FOptionsRead) return;
  // Set before the lookup, so a field without /Opt is not searched again on each call.
  FOptionsRead = true;
  TkxPDArray* opt = LookUpArray(GetDict(), "Opt");
  if (!opt) return;
  for (int32_t i = 0; i < opt->GetLength(); ++i) {
    TkxPDBaseObject* element = opt->Get(i);
    TkxPDString* exported = AsString(element);
    TkxPDString* shown = exported;
    if (element && element->IsArray()) {
      auto& pair = static_cast<TkxPDArray&>(*element);
      exported = AsString(pair.Get(0));
      // A one-element array serves as export value and display text alike.
      shown = pair.GetLength() > 1 ? AsString(pair.Get(1)) : exported;
    }
    // Elements without usable strings are skipped, which is why i is stored with the item: if
    // element 1 of three is a number, element 2 becomes item 1 with OptIndex 2.
    if (!exported || !shown) continue;
    FItems.push_back({DecodeTextStringAnsi(*exported), DecodeTextStringAnsi(*shown), i, DecodePDFTextString(*exported),
                      DecodePDFTextString(*shown)});
  }
}

const std::vector<TkxChoiceOption>& TkxPDFormChoiceBox::GetOptionList() {
  ReadOptions();
  return FItems;
}

std::string TkxPDFormChoiceBox::GetOptions(int32_t AIndex) {
  ReadOptions();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < FItems.size() ? FItems[static_cast<size_t>(AIndex)].Display
                                                                     : std::string();
}

std::string TkxPDFormChoiceBox::GetExportValue(int32_t AIndex) {
  ReadOptions();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < FItems.size() ? FItems[static_cast<size_t>(AIndex)].Export
                                                                     : std::string();
}

int32_t TkxPDFormChoiceBox::GetOptionCount() {
  ReadOptions();
  return static_cast<int32_t>(FItems.size());
}

// The loop runs to the end without a break, so the last of several equal options wins.
int32_t TkxPDFormChoiceBox::FindOption(const std::u16string& AValue) {
  ReadOptions();
  int32_t match = -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].DisplayW == AValue || FItems[i].ExportW == AValue) match = static_cast<int32_t>(i);
  return match;
}

// The same search on the code page texts, for ExportValueOf; characters the code page lacks cannot
// be told apart here.
int32_t TkxPDFormChoiceBox::FindOption(const std::string& AValue) {
  ReadOptions();
  int32_t match = -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Display == AValue || FItems[i].Export == AValue) match = static_cast<int32_t>(i);
  return match;
}

std::string TkxPDFormChoiceBox::ExportValueOf(const std::string& AValue) {
  const int32_t match = FindOption(AValue);
  return match < 0 ? AValue : FItems[static_cast<size_t>(match)].Export;
}

TkxPDArray& TkxPDFormChoiceBox::OwnOpt() {
  TkxPDDictionary& dict = *GetDict();
  if (TkxPDArray* opt = LookUpArray(&dict, "Opt")) return *opt;
  dict.SetKeyValue("Opt", std::make_unique<TkxPDArray>());
  // Looked up again because the pointer to the new array was moved into the dictionary.
  return *LookUpArray(&dict, "Opt");
}

int32_t TkxPDFormChoiceBox::AddItem(const std::string& AItem) { return AddItem(AItem, AItem); }

// The result is the new count, not the index of the item: the third option returns 3 and sits at
// index 2.
int32_t TkxPDFormChoiceBox::AddItem(const std::string& ADisplayValue, const std::string& AValue) {
  ReadOptions();
  TkxChoiceOption option{AValue, ADisplayValue, -1, rtl::AnsiToWide(AValue), rtl::AnsiToWide(ADisplayValue)};
  if (TkxPDDictionary* dict = GetDict()) {
    TkxPDArray& opt = OwnOpt();
    // Taken before the element is added, when the length is still the index it will get. An
    // unbound field leaves it at -1.
    option.OptIndex = opt.GetLength();
    opt.Add(OptElement(option));
    opt.SetIsChanged(true);
    dict->SetIsChanged(true);
  }
  FItems.push_back(std::move(option));
  return static_cast<int32_t>(FItems.size());
}

void TkxPDFormChoiceBox::SetOptions(int32_t AIndex, const std::string& AValue) {
  ReadOptions();
  // An index equal to the count passes, because it means append.
  if (AIndex < 0 || static_cast<size_t>(AIndex) > FItems.size()) return;
  if (static_cast<size_t>(AIndex) == FItems.size()) {
    AddItem(AValue);
    return;
  }
  TkxChoiceOption& option = FItems[static_cast<size_t>(AIndex)];
  option.Export = option.Display = AValue;
  option.ExportW = option.DisplayW = rtl::AnsiToWide(AValue);
  TkxPDDictionary* dict = GetDict();
  TkxPDArray* opt = LookUpArray(dict, "Opt");
  // An item without an element in /Opt changes in memory only.
  if (!opt || option.OptIndex < 0 || option.OptIndex >= opt->GetLength()) return;
  opt->SetValue(OptElement(option), option.OptIndex);
  opt->SetIsChanged(true);
  dict->SetIsChanged(true);
}

void TkxPDFormChoiceBox::SortOptions() {
  ReadOptions();
  // Only the list is reordered; /Opt stays as it is, and each item carries its OptIndex along. The
  // sort is stable, so options equal but for case keep their order.
  std::stable_sort(FItems.begin(), FItems.end(), [](const TkxChoiceOption& A, const TkxChoiceOption& B) {
    return LessIgnoringCase(A.Display, B.Display);
  });
}

void TkxPDFormChoiceBox::WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) {
  const std::string value = rtl::WideToAnsi(AValue);
  // By the Unicode texts: options outside the code page would all read alike in it.
  const int32_t match = FindOption(AValue);
  if (match < 0) {
    // Thrown before the dictionary is touched, so a refused value leaves the old selection in
    // place.
    if (!AcceptsAnyValue()) throw ExBadFormField(std::string(ErrFieldNoSuchOption) + value);
    ADict.SetKeyValue("V", TextStringObject(AValue));
    // The old index would still point at an option that is no longer the value.
    ADict.Remove("I");
    return;
  }
  const TkxChoiceOption& option = FItems[static_cast<size_t>(match)];
  // The export string as /Opt holds it, so that viewers find it byte for byte.
  std::unique_ptr<TkxPDBaseObject> exported;
  if (TkxPDArray* opt = LookUpArray(&ADict, "Opt"); opt && option.OptIndex >= 0) {
    TkxPDBaseObject* element = opt->Get(option.OptIndex);
    // In a pair the export value is the first element; the string's hexadecimal or literal form is
    // kept as well.
    if (element && element->IsArray()) element = static_cast<TkxPDArray*>(element)->Get(0);
    if (TkxPDString* text = AsString(element)) exported = std::make_unique<TkxPDString>(text->GetString(), text->IsHexString());
  }
  // The held text stands in when /Opt gives no string for the option, as for one added only in
  // memory.
  ADict.SetKeyValue("V", exported ? std::move(exported) : Literal(option.Export));
  auto index = std::make_unique<TkxPDArray>();
  index->Add(std::make_unique<TkxPDInteger>(match));
  ADict.SetKeyValue("I", std::move(index));
}

}  // namespace pdcore
