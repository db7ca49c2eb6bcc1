#pragma once
// A check box (/FT /Btn without the radio and push-button bits). Its state names are the
// keys of its widgets' /AP /N; setting its value switches /AS among them and writes /V,
// and never rebuilds the appearances, which exist for every state.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interactive/PDFormField.h"

namespace pdcore {

// The ZapfDingbats character that /MK /CA holds for a symbol, as the symbol setters
// write it (a cross is "6"); the page writers write a cross as "8".
const char* SymbolCharacter(TkxSelectionSymbol ASymbol);
const char* WrittenSymbolCharacter(TkxSelectionSymbol ASymbol);
// The symbol of a /MK /CA text ("6" and "8" both a cross); false for other texts.
bool SymbolOfCharacter(std::string_view AText, TkxSelectionSymbol& ASymbol);
// The symbol of AMK's /CA into ASymbol; nothing without a /CA that names one.
void ReadSymbol(const TkxPDDictionary* AMK, TkxSelectionSymbol& ASymbol);

class TkxPDFormCheckBox : public TkxPDFormField {
public:
  // Blank: off, symbol csCheck, no state names.
  TkxPDFormCheckBox();
  TkxPDFormCheckBox(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);
  ~TkxPDFormCheckBox() override;

  std::unique_ptr<TkxPDFormField> Clone() const override;

  // The state names (Off included), read once from the widgets' /AP /N in key order;
  // an empty name past the end.
  std::string GetOption(int32_t AIndex);
  int32_t GetOptionCount();
  // A non-empty value other than Off is on; with an empty value /AS decides.
  bool GetIsChecked();
  // On: the first state other than Off becomes /V, /DV and the widgets' /AS (nothing
  // without one); off: Off.
  void SetIsChecked(bool AValue);
  // /MK /CA of the first kid (with kids), else of the field.
  TkxSelectionSymbol GetSymbol();
  // Writes the symbol's character into the field's own /MK /CA.
  void SetSymbol(TkxSelectionSymbol AValue);

protected:
  // Off, or the state name that matches the value (letters A to Z in any case), becomes
  // /V and the /AS of each widget that has it (the others Off). A value that matches no
  // state raises ExBadFormField. A check box without state names takes the value as
  // its state.
  void WriteValueEntries(TkxPDDictionary& ADict, const std::u16string& AValue) override;
  bool RebuildsAppearance() const override { return false; }

private:
  const std::vector<std::string>& Options();

  TkxSelectionSymbol FSymbol = csCheck;
  bool FIsChecked = false;
  std::vector<std::string> FOption;
  bool FOptionsRead = false;
};

// Sets the /AS of each widget that has appearance states: AState where the widget has
// it, Off where it has not. Widgets without /AP /N take AState when AStatelessToo, else
// are left. Used by the button fields.
void SwitchWidgetStates(const std::vector<TkxPDDictionary*>& AWidgets, const std::string& AState,
                        bool AStatelessToo);
// The state among AStates that AValue names: the exact name, else the first equal to it
// without the case of A to Z; empty when none.
std::string MatchState(const std::vector<std::string>& AStates, const std::string& AValue);

}  // namespace pdcore
