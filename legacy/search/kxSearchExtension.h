#pragma once
// The content extension of a page-element parse: the font side (fonts, Tf, text decoding,
// glyph widths) comes from the font unit's extension, to which these calls are passed on;
// this class adds Do (XObjects drawn, images as elements, forms run nested) and the
// element builders of the text-showing and path operators.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxXObjectLoader.h"

namespace legacy {

class TkxCustomPDFDocument;

class TkxSearchExtension : public IkxContentExtension {
public:
  // AFonts (not owned, may be nil) answers the font calls.
  TkxSearchExtension(TkxCustomPDFDocument& ADocument, IkxContentExtension* AFonts);

  void LoadPageFonts(TkxPDFContentStreamParser& AParser, TkxPDFDictObject* AFonts) override;
  void SelectFont(TkxPDFContentStreamParser& AParser, const std::string& AResourceName, double ASize) override;
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override;
  bool HasGlyphWidths(TkxPDFContentStreamParser& AParser) override;
  bool HandleOperator(TkxPDFContentStreamParser& AParser, TkxContentOp AOp, bool APageLoop) override;
  void EndParse(TkxPDFContentStreamParser& AParser) override;

  // The width check of a text element: HasGlyphWidths without the fall-back to the
  // standard widths for a font that has none.
  bool ElementGlyphWidths(TkxPDFContentStreamParser& AParser);
  // The advance widths, in thousandths of the text size, of the characters of AText just
  // decoded: the font side's when it has them, else the parser's widths by byte.
  // AOneByteCodes tells whether word spacing applies to a blank (simple fonts).
  std::vector<int32_t> ShownCharWidths(TkxPDFContentStreamParser& AParser, const rtl::WideString& AText,
                                       bool& AOneByteCodes);
  // How far AText moves the text position, in text space, with the spacings and the TJ
  // adjustments.
  static double TextAdvance(const TkxPDFContentStreamParser& AParser, const rtl::WideString& AText,
                            const std::vector<int32_t>& AWidths, bool AOneByteCodes);
  // The number of the parse AParser runs, from 1 per page (forms run inside it count on).
  int32_t ParseSerial(const TkxPDFContentStreamParser& AParser);

  IkxContentExtension* Fonts() const { return FFonts; }
  TkxXObjectLoader& XObjects() { return FXObjects; }

private:
  void DoXObject(TkxPDFContentStreamParser& AParser, bool APageLoop);

  TkxCustomPDFDocument& FDocument;
  IkxContentExtension* FFonts;
  TkxXObjectLoader FXObjects;
  std::unordered_map<const TkxPDFContentStreamParser*, int32_t> FParseSerials;
  int32_t FLastParseSerial = 0;
};

}  // namespace legacy
