#pragma once
// The choice fields' base (/FT /Ch): the options of /Opt, each an export value and a
// display text (one string of /Opt is both), and the flags of both kinds. Setting a
// value selects the option it names (/V its export value, /I its index) and rebuilds
// the widgets' appearances.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/interactive/PDFormField.h"

namespace pdcore {

struct TkxChoiceOption {
  std::string Export;
  std::string Display;
  // The element of /Opt it was read from; -1 for options added in memory.
  int32_t OptIndex = -1;
  // Export and Display as the text strings of /Opt read (Unicode), which values match.
  std::u16string ExportW;
  std::u16string DisplayW;
};

class TkxPDFormChoiceBox : public TkxPDFormField {
public:
  ~TkxPDFormChoiceBox() override;

  // The display text of option AIndex (options read once from /Opt); empty past the
  // end.
  std::string GetOptions(int32_t AIndex);
  // The export value of option AIndex; empty past the end.
  std::string GetExportValue(int32_t AIndex);
  int32_t GetOptionCount();
  // The export value of the last option whose display text or export value is AValue;
  // AValue itself when there is none.
  std::string ExportValueOf(const std::string& AValue);
  const std::vector<TkxChoiceOption>& GetOptionList();
  // Appends an option whose export value and display text are AItem, or the pair; a
  // bound field appends it to /Opt too (made when missing). The number of options.
  int32_t AddItem(const std::string& AItem);
  int32_t AddItem(const std::string& ADisplayValue, const std::string& AValue);
  // Option AIndex becomes AValue (export value and display text; in /Opt too); AIndex
  // equal to the option count appends it.
  void SetOptions(int32_t AIndex, const std::string& AValue);
  // Orders the options by display text, letters without their case (a new sorted
  // field is written so).
  void SortOptions();

  bool GetIsSortedList() { return ReadFlagBit(kxFfSort, FIsSortedList); }
  void SetIsSortedList(bool AValue) { SetBit(kxFfSort, FIsSortedList, AValue); }
  bool GetIsMultiSelect() { return ReadFlagBit(kxFfMultiSelect, FIsMultiSelect); }
  void SetIsMultiSelect(bool AValue) { SetBit(kxFfMultiSelect, FIsMultiSelect, AValue); }
  bool GetIsDoNotSpellCheck() { return ReadFlagBit(kxFfDoNotSpellCheck, FIsDoNotSpellCheck); }
  void SetIsDoNotSpellCheck(bool AValue) { SetBit(kxFfDoNotSpellCheck, FIsDoNotSpellCheck, AValue); }

protected:
  // Blank, of the given kind.
  explicit TkxPDFormChoiceBox(TkxFormFieldType AType);
  TkxPDFormChoiceBox(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  // The option whose display text or export value is the value (the last such, when
  // several are) becomes /V (its export string as /Opt holds it) and /I. A value that
  // names no option raises ExBadFormField unless AcceptsAnyValue, when it becomes /V
  // and /I goes.
  void WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) override;
  virtual bool AcceptsAnyValue() { return false; }
  void SetBit(int32_t ABit, bool& ACache, bool AValue) {
    ACache = AValue;
    WriteFlagBit(ABit, AValue);
  }

private:
  void ReadOptions();
  // The last option that AValue names; -1 for none.
  int32_t FindOption(const std::string& AValue);
  int32_t FindOption(const std::u16string& AValue);
  // /Opt of the field, made when missing or of another kind.
  TkxPDArray& OwnOpt();

  bool FIsSortedList = false;
  bool FIsMultiSelect = false;
  bool FIsDoNotSpellCheck = false;
  std::vector<TkxChoiceOption> FItems;
  bool FOptionsRead = false;
};

}  // namespace pdcore
