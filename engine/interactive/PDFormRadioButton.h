#pragma once
// A radio group (/FT /Btn with bit 0x8000): the field that owns its widgets as /Kids,
// one radio item per kid, each with its on-state name. Setting the group's value
// selects the item of that name (/AS of each kid) and writes /V; appearances are never
// rebuilt, as each kid has one per state.
#include <memory>
#include <string>
#include <vector>

#include "engine/interactive/PDFormField.h"
#include "engine/interactive/PDRadioItem.h"

namespace pdcore {

class TkxPDFormRadioButton : public TkxPDFormField {
public:
  // Blank: symbol csCheck, no items.
  TkxPDFormRadioButton();
  TkxPDFormRadioButton(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormRadioButton() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

  // The on-state names, one per item in item order (read once from /Kids with the
  // items); an empty name past the end.
  std::string GetOptions(int32_t AIndex);
  int32_t GetOptionCount();
  int32_t GetItemCount();
  // Null outside 0 to GetItemCount() - 1.
  TkxPDRadioItem* GetRadioItem(int32_t AIndex);
  // Appends a blank item (owned by the group from now on) and its value as an option;
  // its index. Serves groups made in memory.
  int32_t AddRadioItem(std::unique_ptr<TkxPDRadioItem> ARadioItem);
  // The option equal to the group's value; -1 for none.
  int32_t GetSelectedItemIndex();
  // A bound group turns kid AIndex on (its option) and the others Off; /V and /DV name
  // the option. Nothing for a blank group.
  void SetSelectedItemIndex(int32_t AIndex);
  // Kid AIndex's /AS becomes AValue where it has /AS; a value other than Off also
  // becomes the group's /V and /DV.
  void SetOptions(int32_t AIndex, const std::string& AValue);
  // Bit 0x4000: one item stays selected.
  bool GetAtleastOneSelectedItem();
  void SetAtleastOneSelectedItem(bool AValue);
  // /MK /CA of the first kid (csCircle without one).
  TkxSelectionSymbol GetSymbol();
  // Writes the symbol's character into the group's own /MK /CA.
  void SetSymbol(TkxSelectionSymbol AValue);

  const std::vector<std::unique_ptr<TkxPDRadioItem>>& GetRadioItemList() { ReadItems(); return FRadioItemList; }

protected:
  // Off, or the on-state the value names (letters A to Z in any case), becomes /V; each
  // kid shows it where it has that state, else Off. ExBadFormField for a value that
  // names no item's state (a group whose kids have no states takes any value).
  void WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) override;
  bool RebuildsAppearance() const override { return false; }

private:
  void ReadItems();

  std::vector<std::string> FOptions;
  int32_t FSelectedItemIndex = -1;
  bool FAtleastOneSelectedItem = false;
  TkxSelectionSymbol FSymbol = csCheck;
  std::vector<std::unique_ptr<TkxPDRadioItem>> FRadioItemList;
  bool FItemsRead = false;
};

}  // namespace pdcore
