/*
 * Measures the page-space box of each shown glyph, and recovers text from embedded font programs
 * where the PDF gives none. Measure selects the state's font when it changes, then takes one of
 * three ways: the embedded outline, the advance and height of a Type 3 font, or the metrics of an
 * installed face. SelectFont sets the members that describe the current font, and BuiltInUnicode
 * and ProgramUnicode share that selection. Caches keyed by font address last until StartPage;
 * those keyed by dictionary number, handler, outline or installed face outlive it.
 */
#include "engine/content/PDGlyphBoxes.h"

#include <algorithm>
#include <cmath>

#include "engine/content/PDState.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDRect.h"
#include "engine/objects/PDDictionary.h"
#include "engine/fonts/CFFHandler.h"
#include "engine/fonts/CFFStructures.h"
#include "engine/fonts/GlyphDrawingData.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDFont.h"
#include "engine/fonts/PDUnicodeText.h"
#include "engine/fonts/TTFHandler.h"

namespace pdcore {

using namespace kxFontEngine;

namespace {

// The size outlines are asked at, at 72 dpi: the handlers keep one outline per glyph
// whatever size is asked, so all are asked at one size and scaled to the font size.
constexpr float kOutlineSize = 50;
constexpr int32_t kOutlineDpi = 72;
// The installed family of fonts that no list entry and no installed family names.
const char* const kDefaultFamily = "Arial Unicode MS";

// Collects the bounds of a glyph path's points, mapped through an affine map.
class TBoundsSink : public TkxGlyphPathSink {
public:
  // A point maps to x' = A·x + C·y + E and y' = B·x + D·y + F.
  TBoundsSink(double AA, double AB, double AC, double AD, double AE, double AF)
      : FA(AA), FB(AB), FC(AC), FD(AD), FE(AE), FF(AF) {}
  void MoveTo(double AX, double AY) override { Add(AX, AY); }
  void LineTo(double AX, double AY) override { Add(AX, AY); }
  // Control points count as points, so the box holds the whole curve but can be larger than it.
  // From (0,0) through (0,10) and (10,10) to (10,0) the curve peaks at 7.5, yet the box reaches
  // 10.
  void CurveTo(double AX1, double AY1, double AX2, double AY2, double AX3, double AY3) override {
    Add(AX1, AY1);
    Add(AX2, AY2);
    Add(AX3, AY3);
  }
  void ClosePath() override {}

  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool Any = false;

private:
  void Add(double AX, double AY) {
    const double x = FA * AX + FC * AY + FE;
    const double y = FB * AX + FD * AY + FF;
    // The first point sets all four limits; starting from the initial zeros would stretch the box
    // to the origin.
    if (!Any) {
      XMin = XMax = x;
      YMin = YMax = y;
      Any = true;
      return;
    }
    XMin = std::min(XMin, x);
    XMax = std::max(XMax, x);
    YMin = std::min(YMin, y);
    YMax = std::max(YMax, y);
  }
  double FA, FB, FC, FD, FE, FF;
};

// Removes the first occurrence only. AFound is set on a hit and never cleared, so the caller has
// to initialise it.
void EraseFirst(std::string& AText, const std::string& AWord, bool AIgnoreCase, bool* AFound = nullptr) {
  size_t at = std::string::npos;
  if (AIgnoreCase) {
    const auto it = std::search(AText.begin(), AText.end(), AWord.begin(), AWord.end(),
                                [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    if (it != AText.end()) at = static_cast<size_t>(it - AText.begin());
  } else {
    at = AText.find(AWord);
  }
  if (at == std::string::npos) return;
  AText.erase(at, AWord.size());
  if (AFound) *AFound = true;
}

}  // namespace

// True when the map sends axes to axes, as scaling, mirroring and quarter turns do. The comparison
// is exact, so a tiny rotation counts as not aligned.
bool TkxGlyphBoxes::TAffine::AxisAligned() const { return (B == 0 && C == 0) || (A == 0 && D == 0); }

// A later page's font can be allocated at an address used before, so entries keyed by font address
// must not survive. FCurrentBytes and FSystemFace point into the cleared maps' contents and are
// reset with them.
void TkxGlyphBoxes::StartPage() {
  FSource.ForgetFonts();
  FByteBounds.clear();
  FCurrentBytes = nullptr;
  FSystemFaces.clear();
  FSystemFace = nullptr;
  FEmbedded = false;
}

// Font objects read from the same indirect dictionary share one handler, found by object number. A
// null handler is recorded too, so a dictionary without a usable program is not loaded again. A
// direct dictionary has no number to go by and is loaded on each selection.
void TkxGlyphBoxes::SelectFont(TkxPDFont& AFont) {
  const TkxPDDictionary* dict = AFont.GetFontDict();
  const uint32_t number = dict && !dict->IsDirectObject() ? dict->GetObjNumber() : 0;
  if (auto known = number ? FHandlersByDict.find(number) : FHandlersByDict.end(); known != FHandlersByDict.end()) {
    FSource.SelectKnownFont(AFont, std::string(), known->second);
    FEmbedded = FSource.GetHandler() != nullptr;
  } else {
    FEmbedded = FSource.SelectFont(AFont, std::string());
    if (number) FHandlersByDict.emplace(number, FSource.GetHandler());
  }
  FCurrentBytes = nullptr;
  // The byte cache holds 256 entries indexed by raw code, which suits simple fonts only; CID fonts
  // go through the outline cache alone.
  if (FEmbedded && !AFont.IsCIDFont()) {
    std::unique_ptr<TByteBounds>& bytes = FByteBounds[&AFont];
    if (!bytes) bytes = std::make_unique<TByteBounds>();
    FCurrentBytes = bytes.get();
  }
  FSystemFace = FEmbedded || AFont.GetFontType() == Type3 ? nullptr : SystemFace(AFont);
  if (AFont.GetFontType() == Type3) Type3Extent(AFont);
}

// Finds the vertical extent for a font size of 1. Ascent and descent stand unless /FontBBox and
// the font matrix give a finite, non-empty height: box edges 0 and 750 with M22 = 0.001 and no
// offset give 0 to 0.75.
void TkxGlyphBoxes::Type3Extent(TkxPDFont& AFont) {
  FType3Bottom = AFont.GetDescent();
  FType3Top = AFont.GetAscent();
  TkxPDArray* array = LookUpArray(AFont.GetFontDict(), "FontBBox");
  const TkxPDMatrix* matrix = AFont.GetFontMatrix();
  if (!array || !matrix) return;
  const TkxPDRect box(array);
  const double bottom = box.GetTop() * matrix->GetM22() + matrix->GetDy();
  const double top = box.GetBottom() * matrix->GetM22() + matrix->GetDy();
  // A negative M22 swaps the edges, hence min and max below.
  if (std::isfinite(bottom) && std::isfinite(top) && top != bottom) {
    FType3Bottom = std::min(bottom, top);
    FType3Top = std::max(bottom, top);
  }
}

// List entries have the form name=family: for the name "Foo", the entry "Foo=Bar" gives "Bar". The
// comparison is case-sensitive, the first match wins, and an empty result means no match.
std::string TkxGlyphBoxes::FamilyFor(const std::string& AName) const {
  if (!FFontList) return std::string();
  for (const std::string& entry : *FFontList)
    if (entry.size() > AName.size() && entry[AName.size()] == '=' && entry.compare(0, AName.size(), AName) == 0)
      return entry.substr(AName.size() + 1);
  return std::string();
}

// Tries the full name in the list, then the name without separators and style words, then that
// name among the installed families, and last the default family. "FooPS-BoldMT" is reduced to
// "Foo" with Bold set. The face found is kept per font until StartPage.
fonts::TFontFace* TkxGlyphBoxes::SystemFace(TkxPDFont& AFont) {
  if (auto found = FSystemFaces.find(&AFont); found != FSystemFaces.end()) return found->second.Get();
  std::string name = AFont.GetName().empty() ? AFont.GetEmbeddedFontName() : AFont.GetName();
  fonts::TFontRequest request;
  request.Family = FamilyFor(name);
  if (request.Family.empty()) {
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == ',' || c == '+' || c == '-'; }),
               name.end());
    EraseFirst(name, "PS", false);
    EraseFirst(name, "MT", false);
    EraseFirst(name, "Bold", true, &request.Bold);
    EraseFirst(name, "Italic", true, &request.Italic);
    request.Family = FamilyFor(name);
    if (request.Family.empty()) {
      // The installed fonts stand for the list: a family they lack is substituted.
      fonts::TFontMatch match;
      fonts::TFontRequest probe{name, request.Bold, request.Italic, false, {}};
      // FindFont can succeed with a substitute family, so FamilyFound must hold as well before the
      // name is used.
      request.Family = fonts::FindFont(probe, match) && match.FamilyFound ? name : kDefaultFamily;
    }
  }
  // Style words found in the name and the font's own flags add up; neither cancels the other.
  request.Bold = request.Bold || AFont.IsBold();
  request.Italic = request.Italic || AFont.IsItalic();
  request.FixedPitch = AFont.IsFixedWidth();
  return FSystemFaces.emplace(&AFont, fonts::FindFace(request)).first->second.Get();
}

// Answers only where the PDF is silent: a simple font whose byte has neither an encoding name nor
// a ToUnicode code. The name then comes from the embedded program's own encoding.
bool TkxGlyphBoxes::BuiltInUnicode(TkxPDFont& AFont, uint32_t AByte, std::u16string& AText) {
  auto* simple = dynamic_cast<TkxPD8bitFont*>(&AFont);
  if (!simple || AByte > 0xFF || !simple->GetEncoding(static_cast<int32_t>(AByte)).empty()) return false;
  if (const TkxPDCMapParser* toUnicode = AFont.GetToUnicode(); toUnicode && toUnicode->GetCode(AByte) != -1)
    return false;
  // This changes the current font; Measure compares fonts before measuring and selects its own
  // again.
  if (FSource.GetFont() != &AFont) SelectFont(AFont);
  TkxBaseFontHandler* handler = FEmbedded ? FSource.GetHandler() : nullptr;
  if (!handler) return false;
  auto found = FBuiltInNames.find(handler);
  if (found == FBuiltInNames.end()) found = FBuiltInNames.emplace(handler, BuiltInNames(*handler)).first;
  // Programs without names are cached as an empty list, which must be caught before indexing.
  // Other lists have 256 entries, enough for any AByte that passed the check above.
  if (found->second.empty()) return false;
  return AppendGlyphNameText(found->second[AByte], false, AText);
}

// Reads the embedded TrueType cmap backwards, from glyph to character, for CID fonts.
bool TkxGlyphBoxes::ProgramUnicode(TkxPDFont& AFont, uint32_t AGlyph, std::u16string& AText) {
  if (!AFont.IsCIDFont()) return false;
  if (FSource.GetFont() != &AFont) SelectFont(AFont);
  auto* handler = FEmbedded ? dynamic_cast<TkxTTFHandler*>(FSource.GetHandler()) : nullptr;
  if (!handler) return false;
  auto found = FProgramUnicode.find(handler);
  if (found == FProgramUnicode.end()) {
    std::vector<uint32_t> values;
    if (const TkxTrueTypeCmapTable* cmap = handler->GetCmapTable())
      // The Unicode subtables (Windows BMP or full, Unicode platform); the first wins.
      for (const TkxTrueTypeCmapEncodingTable& table : cmap->FEncodingTables)
        if ((table.FPlatformID == 3 && (table.FEncodingID == 1 || table.FEncodingID == 10)) || table.FPlatformID == 0) {
          values = table.GlyphIdToCharacterCode(handler->GetGlyphCount());
          break;
        }
    // Without a Unicode subtable an empty list is stored, so the size check below fails for each
    // glyph and the search is not repeated.
    found = FProgramUnicode.emplace(handler, std::move(values)).first;
  }
  return AGlyph < found->second.size() && AppendScalar(found->second[AGlyph], AText);
}

std::vector<std::string> TkxGlyphBoxes::BuiltInNames(TkxBaseFontHandler& AHandler) {
  // The glyph names of the codes of a Type 1 program's encoding, or of a CFF program's
  // (not CID-keyed) encoding and charset; none for other programs.
  std::vector<std::string> names;
  if (AHandler.GetFontType() == ftType1) {
    names.resize(256);
    for (const auto& [code, name] : AHandler.GetGlyphIdNameDict())
      if (code >= 0 && code < 256) names[static_cast<size_t>(code)] = name;
  } else if (auto* cff = dynamic_cast<TkxType1CFFHandler*>(&AHandler); cff && cff->GetFontType() == ftCFF) {
    if (const TkxCFFDataLayout* font = cff->FirstFont()) {
      names.resize(256);
      for (size_t code = 0; code < 256; ++code)
        if (const int32_t sid = font->GetEncoding().GetSID(static_cast<int32_t>(code)); sid > 0)
          names[code] = font->GetCharset().GetName(sid);
    }
  }
  return names;
}

TkxGlyphBoxes::TAffine TkxGlyphBoxes::TextToPage(const TkxPDState& AState) {
  const TkxPDMatrix& tm = AState.GetTextMatrix();
  const TkxPDMatrix& ctm = AState.GetCTM();
  TAffine m;
  // The text matrix applies first and the CTM second, with points as row vectors.
  m.A = tm.GetM11() * ctm.GetM11() + tm.GetM12() * ctm.GetM21();
  m.B = tm.GetM11() * ctm.GetM12() + tm.GetM12() * ctm.GetM22();
  m.C = tm.GetM21() * ctm.GetM11() + tm.GetM22() * ctm.GetM21();
  m.D = tm.GetM21() * ctm.GetM12() + tm.GetM22() * ctm.GetM22();
  m.E = tm.GetDx() * ctm.GetM11() + tm.GetDy() * ctm.GetM21() + ctm.GetDx();
  m.F = tm.GetDx() * ctm.GetM12() + tm.GetDy() * ctm.GetM22() + ctm.GetDy();
  // Device space has y up; page space has it down from the top.
  m.B = -m.B;
  m.D = -m.D;
  // On a page 792 high, a device y of 700 becomes 92.
  m.F = AState.GetPageHeight() - m.F;
  return m;
}

// All four corners are mapped because under a rotation any of them can be the extreme one. The
// result is left, top, width and height.
TkxGlyphBox TkxGlyphBoxes::MapBounds(const TAffine& AMap, double AX0, double AY0, double AX1, double AY1) {
  TBoundsSink sink(AMap.A, AMap.B, AMap.C, AMap.D, AMap.E, AMap.F);
  sink.MoveTo(AX0, AY0);
  sink.LineTo(AX1, AY0);
  sink.LineTo(AX1, AY1);
  sink.LineTo(AX0, AY1);
  return {sink.XMin, sink.YMin, sink.XMax - sink.XMin, sink.YMax - sink.YMin};
}

// The key is the outline's address, which works because the handlers keep one outline per glyph. A
// glyph without points, such as a space, is cached with Any false.
const TkxGlyphBoxes::TBounds& TkxGlyphBoxes::OutlineBounds(const TkxGlyphDrawingData& AOutline) {
  auto found = FOutlineBounds.find(&AOutline);
  if (found != FOutlineBounds.end()) return found->second;
  TBoundsSink sink(1, 0, 0, 1, 0, 0);
  DecomposeGlyph(AOutline, sink);
  return FOutlineBounds.emplace(&AOutline, TBounds{sink.XMin, sink.YMin, sink.XMax, sink.YMax, sink.Any})
      .first->second;
}

// Works on the font's current character, which must be set before Measure is called. The pointer
// returned is never null; a missing outline gives bounds with Any false.
const TkxGlyphBoxes::TBounds* TkxGlyphBoxes::EmbeddedBounds(const TkxPDFont& AFont) {
  const uint32_t byte = AFont.GetCurrentChar().RawCode;
  if (FCurrentBytes && byte < 256 && FCurrentBytes->Known[byte]) return &FCurrentBytes->Bounds[byte];
  const TkxGlyphDrawingData* outline = FSource.GetGlyphOutline(kOutlineSize, kOutlineDpi);
  static const TBounds kNone;
  const TBounds& bounds = outline ? OutlineBounds(*outline) : kNone;
  // A glyph that failed is not remembered: the font's later glyphs fail alike.
  if (FCurrentBytes && byte < 256 && outline) {
    FCurrentBytes->Bounds[byte] = bounds;
    FCurrentBytes->Known[byte] = true;
  }
  return &bounds;
}

// An empty box means there is nothing to measure: no font, no outline, no glyph or no face.
TkxGlyphBox TkxGlyphBoxes::Measure(const TkxPDState& AState, double AX, double AY, char16_t AUnicode,
                                   double AAdvance) {
  TkxPDFont* font = AState.GetFont();
  if (!font) return {};
  if (FSource.GetFont() != font) SelectFont(*font);
  const TAffine map = TextToPage(AState);
  const double size = AState.GetFontSize();
  const double scaling = AState.GetHorizScaling();
  const double y = AY + AState.GetRise();
  if (FEmbedded) {
    const TBounds* found = EmbeddedBounds(*font);
    if (!found || !found->Any) return {};
    const TBounds& bounds = *found;
    // Outline units (y down) to text space.
    const double k = size / kOutlineSize;
    // When axes stay axes, the mapped corners are exact and the cached bounds suffice. At size 10,
    // k is 0.2, so an outline YMin of -35 lies 7 above the baseline; subtracting flips the
    // outline's y.
    if (map.AxisAligned())
      return MapBounds(map, AX + bounds.XMin * k * scaling, y - bounds.YMax * k, AX + bounds.XMax * k * scaling,
                       y - bounds.YMin * k);
    // Under a slant or free rotation, mapping the corners of the upright box would give too large
    // a box, so the outline's points are mapped one by one.
    const TkxGlyphDrawingData* outline = FSource.GetGlyphOutline(kOutlineSize, kOutlineDpi);
    if (!outline) return {};
    // Scale, y flip and text map are folded into one map; its offset is the glyph origin (AX, y)
    // on the page.
    TBoundsSink sink(map.A * k * scaling, map.B * k * scaling, -map.C * k, -map.D * k,
                     map.A * AX + map.C * y + map.E, map.B * AX + map.D * y + map.F);
    DecomposeGlyph(*outline, sink);
    return {sink.XMin, sink.YMin, sink.XMax - sink.XMin, sink.YMax - sink.YMin};
  }
  if (font->GetFontType() == Type3) {
    // No outline to measure: the advance and the font's height.
    if (AAdvance == 0) return {};
    // AAdvance is already in text space and is added as it is, while the two extents are per unit
    // of font size and need scaling.
    return MapBounds(map, AX, y + FType3Bottom * size, AX + AAdvance, y + FType3Top * size);
  }
  if (!FSystemFace) return {};
  uint32_t glyph = FSystemFace->GlyphIndex(AUnicode);
  // Symbolic fonts often have no Unicode mapping for their glyphs, so the raw code is tried next.
  // Glyph 0 means not found.
  if (glyph == 0 && font->IsSymbolic()) glyph = FSystemFace->SymbolGlyphIndex(font->GetCurrentChar().RawCode);
  if (glyph == 0) return {};
  // One map serves all installed faces, so the key mixes the face's address with the glyph index.
  const uint64_t key = reinterpret_cast<uintptr_t>(FSystemFace) * 0x10001ULL ^ glyph;
  auto found = FSystemBounds.find(key);
  if (found == FSystemBounds.end()) {
    fonts::TGlyphOutline metrics;
    TBounds bounds;
    // Failed or empty metrics are cached as well, without bounds, so they are not asked for again.
    if (FSystemFace->GlyphMetrics(glyph, 0, false, metrics) == 0 && metrics.XMax > metrics.XMin &&
        metrics.YMax > metrics.YMin)
      bounds = {metrics.XMin, metrics.YMin, metrics.XMax, metrics.YMax, true};
    found = FSystemBounds.emplace(key, bounds).first;
  }
  const TBounds& bounds = found->second;
  if (!bounds.Any) return {};
  // The lower limit of 1 prevents a division by zero. These metrics have y up, so they are added
  // to y, unlike the embedded outlines: 512 units of 1024 at size 12 give 6.
  const double k = size / std::max(FSystemFace->Metrics().UnitsPerEm, 1);
  return MapBounds(map, AX + bounds.XMin * k * scaling, y + bounds.YMin * k, AX + bounds.XMax * k * scaling,
                   y + bounds.YMax * k);
}

}  // namespace pdcore
