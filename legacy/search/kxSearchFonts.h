#pragma once
// The font side of the content parser: loads the fonts of the resources a parse runs on,
// selects one at Tf, and turns the strings of Tj, TJ, ' and " into Unicode text with the
// TJ adjustments. One object serves one document for as long as it is loaded; the fonts
// it reads are kept by object number, so pages that share fonts read them once.
//
// Use it as the parser's extension on its own (text is decoded, nothing else is added),
// or forward the four font operations and EndParse to it from a combined extension.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxFontObject.h"
#include "platform/rtl/CodePage.h"

namespace legacy {

class TkxSearchFonts : public IkxContentExtension {
public:
  TkxSearchFonts();
  ~TkxSearchFonts() override;
  TkxSearchFonts(const TkxSearchFonts&) = delete;
  TkxSearchFonts& operator=(const TkxSearchFonts&) = delete;

  // Appends the fonts of AFonts (a /Font resource dictionary, nil for none) to the
  // parser's scope: a later Tf of that parser finds them first. Call it before the token
  // loop of every page and form parser (the page parse does so itself).
  void LoadPageFonts(TkxPDFContentStreamParser& AParser, TkxPDFDictObject* AFonts) override;
  // Tf: the parser's font fields, widths and the decoding state of the font.
  void SelectFont(TkxPDFContentStreamParser& AParser, const std::string& AResourceName, double ASize) override;
  // A string or TJ-array token as written ('(', '<' or '[' first); fills the parser's
  // TJAdjustments (entry k + 1 follows character k) and its differences-in-effect flag.
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override;
  // The width check of shown text; with AEmptyWidthsFallback false, a font without widths
  // that no other rule covers gets none (the text element's check).
  bool HasGlyphWidths(TkxPDFContentStreamParser& AParser) override { return GlyphWidths(AParser, true); }
  bool GlyphWidths(TkxPDFContentStreamParser& AParser, bool AEmptyWidthsFallback);
  // Handles nothing.
  bool HandleOperator(TkxPDFContentStreamParser& AParser, TkxContentOp AOp, bool APageLoop) override;
  // Forgets the parser's font scope.
  void EndParse(TkxPDFContentStreamParser& AParser) override;

  // The face a base name maps to; may set the parser's subtype and font-installed flag.
  std::string MapBaseFontToFace(TkxPDFContentStreamParser& AParser, const std::string& ABaseName);

  // The font selected last by the parser, nil before its first Tf or when the name was
  // found in no resources.
  const TkxPDFFontObject* CurrentFont(const TkxPDFContentStreamParser& AParser) const;
  // Advance widths, in thousandths of the text size, of the characters of the last
  // DecodeText of the parser: one per character, the width of the code that gave it on
  // its first character and 0 on the others of a multi-character mapping.
  // Simple fonts use the parser's current widths (as HasGlyphWidths left them).
  std::vector<int32_t> LastCharWidths(const TkxPDFContentStreamParser& AParser) const;

  // Every font object read so far.
  const TkxPDFFontList& Fonts() const { return FFonts; }

private:
  struct TParserScope {
    // In load order, with the resource name each was loaded under (a font shared by
    // pages may carry another name here than its ResourceName).
    std::vector<std::pair<std::string, TkxPDFFontObject*>> Fonts;
    TkxPDFFontObject* Current = nullptr;
    std::vector<uint32_t> LastCodes;  // codes (CIDs) behind the last decoded text
  };
  TParserScope& Scope(const TkxPDFContentStreamParser& AParser);
  const TParserScope* FindScope(const TkxPDFContentStreamParser& AParser) const;
  TkxPDFFontObject* FindFont(TParserScope& AScope, std::string_view AName) const;
  void LoadFont(TkxPDFContentStreamParser& AParser, TParserScope& AScope, std::string_view AKey, TkxPDFObject* AValue);

  TkxPDFFontList FFonts;
  std::unordered_map<int32_t, TkxPDFFontObject*> FByObjectNumber;
  const TkxCustomPDFDocument* FDocument = nullptr;  // whose object numbers those are
  int64_t FProgramBudget = cMaxDocumentProgramBytes;  // embedded program bytes still to be read
  std::unordered_map<const TkxPDFContentStreamParser*, TParserScope> FScopes;
  // The conversion that the last known encoding name of a selected font asked for (kept
  // across fonts that name none); /Differences are in effect only under WinAnsi.
  TkxEncodingKind FEncodingCode = TkxEncodingKind::ekWinAnsi;
};

}  // namespace legacy
