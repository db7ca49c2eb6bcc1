#pragma once
// A caret annotation: a mark where text is to be inserted, optionally with a paragraph
// symbol.
#include "engine/interactive/PDAnnot.h"

namespace pdcore {

enum TkxCaretSymbol { csParagraph, csNone };

// The /Sy name of a symbol.
const char* CaretSymbolName(TkxCaretSymbol AValue);

class TkxPDCaretAnnot : public TkxPDAnnot {
public:
  // Blank: no symbol.
  TkxPDCaretAnnot() { FAnnotType = annotCaret; }
  // Over a dictionary without /Sy: the paragraph symbol.
  TkxPDCaretAnnot(TkxObject* AParentDoc, TkxPDElement* AParentElement, TkxPDBaseObject* ABaseObject);

  // /Sy: P or None; other names keep the held symbol.
  TkxCaretSymbol GetCaretSymbol();
  void SetCaretSymbol(TkxCaretSymbol AValue);

private:
  TkxCaretSymbol FSymbol = csNone;
};

}  // namespace pdcore
