/*
 * Maps the caret symbol to and from its /Sy name through one table, with FSymbol holding the last
 * symbol read or set.
 */
#include "engine/interactive/PDCaretAnnot.h"

#include "engine/document/PDEntryAccess.h"

namespace pdcore {

namespace {

// Indexed by TkxCaretSymbol, so the order must follow the enum: csParagraph is 0 and gives "P",
// csNone is 1 and gives "None".
constexpr const char* kSymbolNames[] = {"P", "None"};

}  // namespace

TkxPDCaretAnnot::TkxPDCaretAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject)
    : TkxPDAnnot(AParentDoc, AParentElement, ABaseObject, annotCaret, kxOwnFieldsOpacity), FSymbol(csParagraph) {}

TkxCaretSymbol TkxPDCaretAnnot::GetCaretSymbol() {
  std::string name;
  if (ReadNameEntry(GetDict(), "Sy", name)) {
    if (name == kSymbolNames[csParagraph]) FSymbol = csParagraph;
    else if (name == kSymbolNames[csNone]) FSymbol = csNone;
  }
  return FSymbol;
}

void TkxPDCaretAnnot::SetCaretSymbol(TkxCaretSymbol AValue) {
  WriteNameEntry(GetDict(), "Sy", kSymbolNames[AValue]);
  FSymbol = AValue;
}

const char* CaretSymbolName(TkxCaretSymbol AValue) { return kSymbolNames[AValue]; }

}  // namespace pdcore
