#include "legacy/search/kxSearchFonts.h"

#include <cstdlib>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/search/kxFontDecoder.h"
#include "legacy/search/kxStandardWidths.h"
#include "legacy/search/kxSystemFonts.h"
#include "platform/rtl/Exception.h"

namespace legacy {

namespace {

// Fonts one resource dictionary contributes at most.
constexpr int32_t cMaxFontsPerResources = 4096;
// Font objects read for one document at most; fonts beyond them decode as plain bytes.
constexpr size_t cMaxDocumentFonts = 65536;

struct TFaceRow {
  std::string_view Names[3];
  std::string_view Face;
  bool TrueType;
};

// Base names of the standard and common PostScript fonts and the faces they map to.
constexpr TFaceRow cFaceTable[] = {
    {{"Times-Roman", "Times", ""}, "Times New Roman", true},
    {{"Helvetica", "HelveticaNeue", ""}, "Arial", false},
    {{"Courier", "", ""}, "Courier New", false},
    {{"TimesNewRomanPS", "TimesNewRomanPSMT", ""}, "Times New Roman", true},
    {{"CourierNewPS", "CourierNewPSMT", ""}, "Courier New", false},
    {{"SymbolPS", "SymbolMT", "SymbolPSMT"}, "Symbol", false},
    {{"ArialPS", "ArialPSMT", "ArialMT"}, "Arial", false},
    {{"ZapfDingbats", "", ""}, "Wingdings 2", false},
};

// The standard widths of a font without its own: by base name for a Type 1 font that is
// no subset, Helvetica's for a subset whose program could not be read, by base name for
// the rest when AFallback is set; empty when no rule applies.
std::vector<int32_t> StandardWidthsFor(const TkxPDFContentStreamParser& AParser, bool AFallback) {
  const bool subsetNotRead = AParser.FontEmbeddedSubset && !AParser.FontInstalled;
  if ((AParser.FontSubtype == "/Type1" && !AParser.FontEmbeddedSubset) || (!subsetNotRead && AFallback))
    return StandardWidthsByName(AParser.FontBaseName, AParser.FontBold, AParser.FontItalic, AParser.FirstCode);
  if (subsetNotRead) return HelveticaWidths(AParser.FontBold, AParser.FontItalic, AParser.FirstCode);
  return {};
}

}  // namespace

TkxSearchFonts::TkxSearchFonts() = default;
TkxSearchFonts::~TkxSearchFonts() = default;

TkxSearchFonts::TParserScope& TkxSearchFonts::Scope(const TkxPDFContentStreamParser& AParser) { return FScopes[&AParser]; }

const TkxSearchFonts::TParserScope* TkxSearchFonts::FindScope(const TkxPDFContentStreamParser& AParser) const {
  const auto it = FScopes.find(&AParser);
  return it == FScopes.end() ? nullptr : &it->second;
}

void TkxSearchFonts::LoadFont(TkxPDFContentStreamParser& AParser, TParserScope& AScope, std::string_view AKey,
                              TkxPDFObject* AValue) {
  // Object numbers name fonts of one document only.
  if (AParser.Document != FDocument) {
    FByObjectNumber.clear();
    FDocument = AParser.Document;
    FProgramBudget = cMaxDocumentProgramBytes;
  }
  const auto* ref = AsKind<TkxPDFIndirectReference>(AValue);
  if (ref) {
    if (const auto it = FByObjectNumber.find(ref->ObjectNumber); it != FByObjectNumber.end()) {
      AScope.Fonts.emplace_back(std::string(AKey), it->second);
      return;
    }
  }
  if (!AParser.Document || static_cast<size_t>(FFonts.Count()) >= cMaxDocumentFonts) return;
  std::unique_ptr<TkxPDFObject> held;
  const TkxPDFDictObject* dict = AParser.Document->ResolveDictObj(AValue, false, held);
  if (!dict) return;
  TkxPDFFontObject* font = FFonts.Add(LoadFontObject(*AParser.Document, *dict, AKey, FProgramBudget));
  if (ref) FByObjectNumber.emplace(ref->ObjectNumber, font);
  AScope.Fonts.emplace_back(std::string(AKey), font);
}

void TkxSearchFonts::LoadPageFonts(TkxPDFContentStreamParser& AParser, TkxPDFDictObject* AFonts) {
  // A parse that ended by an exception left its scope behind; a new parse starts afresh.
  TParserScope& scope = Scope(AParser);
  scope = TParserScope{};
  if (!AFonts) return;
  const int32_t count = std::min(AFonts->Count(), cMaxFontsPerResources);
  for (int32_t i = 0; i < count; ++i) {
    // A damaged entry is passed over; the other fonts of the page still count.
    try {
      LoadFont(AParser, scope, AFonts->KeyAt(i)->Text, AFonts->ValueAt(i));
    } catch (const rtl::Exception&) {
    }
  }
}

TkxPDFFontObject* TkxSearchFonts::FindFont(TParserScope& AScope, std::string_view AName) const {
  for (const auto& [name, font] : AScope.Fonts)
    if (name == AName) return font;
  // A form without fonts of its own uses those of the parses it runs in, which are the
  // other scopes alive.
  for (const auto& [parser, scope] : FScopes) {
    if (&scope == &AScope) continue;
    for (const auto& [name, font] : scope.Fonts)
      if (name == AName) return font;
  }
  // A Tf naming a font of other resources: the first font read under that name.
  return FFonts.FindByResourceName(AName);
}

std::string TkxSearchFonts::MapBaseFontToFace(TkxPDFContentStreamParser& AParser, const std::string& ABaseName) {
  std::string face;
  if (AParser.FontSubtype != "/Type3") {
    face = InstalledFamilyWithoutBlanks(ABaseName);
    if (!face.empty()) {
      AParser.FontInstalled = true;
      AParser.FontSubtype = "/TrueType";
    }
  }
  const std::string& key = face.empty() ? ABaseName : face;
  for (const TFaceRow& row : cFaceTable) {
    for (const std::string_view name : row.Names) {
      if (name.empty() || name != key) continue;
      if (row.TrueType) {
        AParser.FontInstalled = true;
        AParser.FontSubtype = "/TrueType";
      }
      return std::string(row.Face);
    }
  }
  if (!face.empty()) return face;
  return AParser.CheckBoxMapping ? "Wingdings 2" : "Arial";
}

void TkxSearchFonts::SelectFont(TkxPDFContentStreamParser& AParser, const std::string& AResourceName, double ASize) {
  TParserScope& scope = Scope(AParser);
  TkxPDFFontObject* font = FindFont(scope, AResourceName);
  scope.Current = font;
  static const TkxPDFFontObject cNoFont;
  const TkxPDFFontObject& f = font ? *font : cNoFont;
  AParser.FirstCode = f.FirstChar;
  AParser.FontSubtype = f.Subtype;
  AParser.FontInstalled = f.Installed;
  AParser.FontEmbeddedSubset = f.EmbeddedKind == 2;
  AParser.FontBaseName = f.BaseName;
  AParser.DefaultWidth = f.MissingWidth;
  const std::string face = MapBaseFontToFace(AParser, f.BaseName);
  if (face != "Monotype Corsiva") {
    AParser.FontBold = f.Bold;
    AParser.FontItalic = f.Italic;
  } else {
    AParser.FontItalic = true;
  }
  AParser.Widths.clear();
  AParser.TJAdjustments.clear();
  // A composite font's widths start at its first CID.
  const size_t from = f.Subtype == "/TrueType" ? 0 : std::min(static_cast<size_t>(std::max(f.FirstCID, 0)), f.Widths.size());
  AParser.Widths.assign(f.Widths.begin() + static_cast<std::ptrdiff_t>(from), f.Widths.end());
  if (font && font->HasEncodingName) FEncodingCode = font->BaseEncoding;
  AParser.Font.Family = face;
  AParser.Font.EmSize = ASize;
  AParser.Font.Bold = AParser.FontBold;
  AParser.Font.Italic = AParser.FontItalic;
}

rtl::WideString TkxSearchFonts::DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) {
  TParserScope& scope = Scope(AParser);
  const TkxPDFFontObject* font = scope.Current;
  AParser.DifferencesInEffect = font && font->HasDifferences && FEncodingCode == TkxEncodingKind::ekWinAnsi;
  TkxDecodedText decoded = TkxFontDecoder(font).DecodeToken(AToken);
  AParser.TJAdjustments = std::move(decoded.Adjustments);
  scope.LastCodes = std::move(decoded.Codes);
  return std::move(decoded.Text);
}

bool TkxSearchFonts::GlyphWidths(TkxPDFContentStreamParser& AParser, bool AEmptyWidthsFallback) {
  const bool result = !AParser.DifferencesInEffect;
  // A font's own widths are never replaced; fonts without them take the standard ones.
  if (!AParser.Widths.empty()) return result;
  std::vector<int32_t> standard = StandardWidthsFor(AParser, AEmptyWidthsFallback);
  if (standard.empty()) return result;
  AParser.Widths = std::move(standard);
  return true;
}

bool TkxSearchFonts::HandleOperator(TkxPDFContentStreamParser&, TkxContentOp, bool) { return false; }

void TkxSearchFonts::EndParse(TkxPDFContentStreamParser& AParser) { FScopes.erase(&AParser); }

const TkxPDFFontObject* TkxSearchFonts::CurrentFont(const TkxPDFContentStreamParser& AParser) const {
  const TParserScope* scope = FindScope(AParser);
  return scope ? scope->Current : nullptr;
}

std::vector<int32_t> TkxSearchFonts::LastCharWidths(const TkxPDFContentStreamParser& AParser) const {
  std::vector<int32_t> widths;
  const TParserScope* scope = FindScope(AParser);
  if (!scope) return widths;
  const TkxPDFFontObject* font = scope->Current;
  // Before HasGlyphWidths has run for this string, a font without widths gets the ones
  // it would give.
  const std::vector<int32_t>* simple = &AParser.Widths;
  std::vector<int32_t> standard;
  if (AParser.Widths.empty() && !(font && font->Composite())) {
    standard = StandardWidthsFor(AParser, true);
    simple = &standard;
  }
  widths.reserve(scope->LastCodes.size());
  for (const uint32_t code : scope->LastCodes) {
    if (code == cContinuationCode) {
      widths.push_back(0);
    } else if (font && font->Composite()) {
      const int32_t w = code < font->Widths.size() ? font->Widths[code] : 0;
      widths.push_back(w != 0 ? w : font->DefaultCIDWidth);
    } else {
      const size_t i = static_cast<size_t>(std::abs(static_cast<int32_t>(code & 0xFF) - AParser.FirstCode));
      widths.push_back(i < simple->size() ? (*simple)[i] : AParser.DefaultWidth);
    }
  }
  return widths;
}

}  // namespace legacy
