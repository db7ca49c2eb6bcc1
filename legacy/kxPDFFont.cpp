/*
 * Turns a requested font into what a PDF needs to name or embed it: metrics in thousandths of the
 * em, glyph codes, a ToUnicode map and the font program. The constructor finds a face, reads the
 * metrics and settles the kind of font, and only then reads the glyph mapping; the output methods
 * branch on that kind. Characters passed through the text methods are gathered, once each, in a
 * shared used set. When no face is found, default metrics stand in. The measuring functions at the
 * end work from the same font request but need no font object.
 */
#include "legacy/kxPDFFont.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "legacy/kxConsts.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// The language fontconfig is asked to cover for a character set; empty for the
// Western and symbol sets, which every text font covers.
const char* LanguageOfCharset(uint8_t ACharset) {
  switch (ACharset) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGEUL_CHARSET:
    case JOHAB_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    case GREEK_CHARSET: return "el";
    case TURKISH_CHARSET: return "tr";
    case VIETNAMESE_CHARSET: return "vi";
    case HEBREW_CHARSET: return "he";
    case ARABIC_CHARSET: return "ar";
    case BALTIC_CHARSET: return "lt";
    case RUSSIAN_CHARSET: return "ru";
    case THAI_CHARSET: return "th";
    case EASTEUROPE_CHARSET: return "pl";
    default: return "";
  }
}

// Resolves the default character set through the system code page, so that the language asked for
// matches the text the system would produce.
uint8_t EffectiveCharset(uint8_t ACharset) {
  return ACharset == DEFAULT_CHARSET ? CodePageCharset(cSystemCodePage) : ACharset;
}

// Used by both the constructor and MeasureTextW, so text is measured with the face that the same
// TFont would embed.
fonts::TFontRequest RequestOf(const TFont& AFont) {
  fonts::TFontRequest request;
  request.Family = AFont.Name;
  request.Bold = AFont.Style.Contains(fsBold);
  request.Italic = AFont.Style.Contains(fsItalic);
  request.FixedPitch = AFont.Pitch == fpFixed;
  request.Language = LanguageOfCharset(EffectiveCharset(AFont.Charset));
  return request;
}

// Font units to text space units (1/1000 em), halves to even.
int32_t ToTextSpace(int64_t AUnits, int32_t AUnitsPerEm) {
  // An advance of 1139 units at 2048 units per em becomes 556.15 and is stored as 556.
  return static_cast<int32_t>(rtl::PascalRound(static_cast<double>(AUnits) * 1000.0 / AUnitsPerEm));
}

// UTF-16 code units to code points; a lone surrogate stands for itself.
std::u32string CodePoints(const rtl::WideString& AText) {
  std::u32string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    // The index check comes before the look at the next unit, so a high surrogate at the end of
    // the text is passed through alone.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] < 0xE000) {
      // For D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600.
      result += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (AText[i + 1] - 0xDC00));
      ++i;
    } else {
      result += static_cast<char32_t>(c);
    }
  }
  return result;
}

// Writes four digits, 0x41 becoming 0041. Higher bits are masked off, so a caller must split or
// filter values above 0xFFFF beforehand.
void AppendHex4(std::string& AOut, uint32_t AValue) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", AValue & 0xFFFF);
  AOut += buffer;
}

void WriteText(rtl::TStream& AStream, const std::string& AText) {
  if (!AText.empty()) AStream.Write(AText.data(), static_cast<int64_t>(AText.size()));
}

// GDI's family values, whose bits the descriptor flags are derived from.
uint8_t FamilyBits(fonts::TFamilyKind AKind) {
  // Callers test single bits and not whole values, and the values share bits: 0x30 has both the
  // 0x10 and the 0x20 bit, so the order of the tests in StandardName matters.
  switch (AKind) {
    case fonts::TFamilyKind::Roman: return 0x10;
    case fonts::TFamilyKind::Swiss: return 0x20;
    case fonts::TFamilyKind::Modern: return 0x30;
    case fonts::TFamilyKind::Script: return 0x40;
    case fonts::TFamilyKind::Decorative: return 0x50;
    default: return 0;
  }
}

std::string WithoutBlanks(const std::string& AText) {
  std::string result;
  for (char c : AText)
    if (c != ' ') result += c;
  return result;
}

}  // namespace

// Code page 1252 and any page not listed give character set 0. CharsetCodePage turns 0 back into
// 1252, so an unlisted page does not survive the round trip.
uint8_t CodePageCharset(int32_t ACodePage) {
  switch (ACodePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 1361: return 130;
    default: return 0;
  }
}

int32_t CharsetCodePage(uint8_t ACharset) {
  switch (ACharset) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 222: return 874;
    case 238: return 1250;
    case 204: return 1251;
    // Covers the sets that have no fixed code page, such as the default and symbol sets.
    default: return cSystemCodePage;
  }
}

// Sets estimates that ReadMetrics replaces where the face supplies better values. They remain in
// force when no face could be loaded.
TkxPDFFontInfo::TkxPDFFontInfo(const TFont& AFont) {
  Widths.fill(600);
  // Size in points converted to pixels: at 96 pixels per inch, size 12 gives 16, and the strikeout
  // position becomes 16 / 5 = 3.
  const int32_t height = static_cast<int32_t>(
      rtl::PascalRound(static_cast<double>(AFont.Size) * ScreenPixelsPerInch / 72.0));
  StrikeoutSize = AFont.Size / 20;
  StrikeoutPosition = std::abs(height) / 5;
  UnderlineSize = AFont.Size / 10;
  UnderlinePosition = -1;
}

TkxPDFFont::TkxPDFFont(const TFont& AFont, bool ACharsetCheck, bool ATrack)
    : FFont(AFont), FCharsetCheck(ACharsetCheck), FTrack(ATrack), FFontInfo(std::make_unique<TkxPDFFontInfo>(AFont)) {
  // Also sets FCoversCharset, which ReadMetrics consults through HasFontData when it chooses the
  // kind, so the face must be looked up first.
  FFace = fonts::FindFace(RequestOf(AFont), &FCoversCharset);
  ReadMetrics();
  // The kind is known only after ReadMetrics. An ANSI font without tracking skips the mapping,
  // which leaves the glyph lists empty and makes WriteCMap write nothing.
  if (FFontInfo->Kind == fkTrueType && !(IsANSIFont() && !FTrack)) ReadMapping();
}

TkxPDFFont::~TkxPDFFont() = default;

bool TkxPDFFont::IsANSIFont() const {
  return FFont.Charset == ANSI_CHARSET || (FFont.Charset == DEFAULT_CHARSET && cSystemCodePage == 1252);
}

// Tells whether there is a TrueType program to embed. Coverage of the character set counts only if
// the caller asks for the check.
bool TkxPDFFont::HasFontData(bool ACharsetCheck) const {
  if (!FFace || !FFace->IsTrueType() || FFace->FontData().empty()) return false;
  return !ACharsetCheck || FCoversCharset;
}

// Glyph 0 means the character is missing. The symbol lookup is only a second try, made for symbol
// fonts after the ordinary lookup has failed.
uint32_t TkxPDFFont::GlyphOf(char32_t ACodePoint) const {
  if (!FFace) return 0;
  uint32_t glyph = FFace->GlyphIndex(ACodePoint);
  if (glyph == 0 && (FFace->Metrics().Symbolic || FFont.Charset == SYMBOL_CHARSET))
    glyph = FFace->SymbolGlyphIndex(ACodePoint);
  return glyph;
}

void TkxPDFFont::ReadMetrics() {
  TkxPDFFontInfo& info = *FFontInfo;
  if (!FFace) {
    // Nothing installed could be loaded: the defaults stand, as for a font of unknown kind.
    info.Flags = FFont.Charset == SYMBOL_CHARSET ? 4 : 32;
    return;
  }
  const fonts::TFontMetrics& m = FFace->Metrics();
  const int32_t em = m.UnitsPerEm;
  // A usable TrueType program wins; any other scalable proportional face is a device font. The
  // rest, such as bitmap or fixed pitch faces without a usable program, become fkOther, for which
  // StandardName picks a replacement.
  if (FFace->IsTrueType() && HasFontData(FCharsetCheck))
    info.Kind = fkTrueType;
  else if (FFace->IsScalable() && !m.FixedPitch)
    info.Kind = fkDevice;
  else
    info.Kind = fkOther;
  info.FixedPitch = m.FixedPitch;

  const bool symbol = FFont.Charset == SYMBOL_CHARSET || m.Symbolic;
  auto widthOfCode = [&](uint8_t ACode) {
    // Symbol fonts are asked by raw code first, the reverse of GlyphOf; if that finds nothing, the
    // byte is converted to Unicode and looked up in the ordinary way.
    uint32_t glyph = symbol ? FFace->SymbolGlyphIndex(ACode) : 0;
    if (glyph == 0) glyph = FFace->GlyphIndex(rtl::AnsiCharToWide(ACode));
    return ToTextSpace(FFace->AdvanceWidth(glyph), em);
  };
  // An untracked fixed pitch font needs just one width, taken from the space; its width table
  // keeps the constructor's 600.
  if (!FTrack && info.FixedPitch) {
    info.MaxWidth = widthOfCode(' ');
  } else {
    // Code 32 goes to index 0 and code 255 to index 223, so the letter A, code 65, is at index 33.
    for (int code = 32; code <= 255; ++code) info.Widths[static_cast<size_t>(code - 32)] = widthOfCode(static_cast<uint8_t>(code));
  }

  const uint8_t family = FamilyBits(m.FamilyKind);
  // Starts as 32 + 1, nonsymbolic and fixed pitch, and is corrected from there. A proportional
  // italic Roman face gives 33 - 1 + 2 + 64 = 98.
  int32_t flags = 33;
  if (!info.FixedPitch) flags -= 1;
  if (family & 0x10) flags += 2;
  if (family & 0x40) flags += 8;
  // Taking off 28 swaps the nonsymbolic 32 for the symbolic 4. A plain proportional symbol font
  // ends at 4, the same value as the branch without a face.
  if (FFont.Charset == SYMBOL_CHARSET) flags -= 28;
  if (FFont.Style.Contains(fsItalic) || m.Italic) flags += 64;
  info.Flags = flags;

  info.Ascent = ToTextSpace(m.Ascent, em);
  // Forced to zero or below, whichever sign the face uses for its descent.
  info.Descent = -std::abs(ToTextSpace(m.Descent, em));
  info.CapHeight = info.Ascent;
  info.AvgWidth = ToTextSpace(m.AvgCharWidth, em);
  if (!info.FixedPitch) info.MaxWidth = ToTextSpace(m.MaxAdvance, em);
  info.FontBBox[1] = static_cast<int32_t>(rtl::PascalRound(info.Ascent));
  info.FontBBox[2] = info.MaxWidth;
  info.FontBBox[3] = static_cast<int32_t>(rtl::PascalRound(info.Descent));

  if (info.Kind == fkTrueType) {
    info.ItalicAngle = static_cast<int32_t>(rtl::PascalTrunc(m.ItalicAngle));
    info.StemV = 78;
    // These values are scaled to the font's own size and not to 1000 units: a thickness of 150 at
    // 2048 units per em and size 12 is 0.88, rounded to 1.
    auto scaled = [&](int32_t AUnits) {
      return static_cast<int32_t>(rtl::PascalRound(static_cast<double>(AUnits) * FFont.Size / em));
    };
    info.StrikeoutSize = scaled(m.StrikeoutSize);
    info.StrikeoutPosition = scaled(m.StrikeoutPosition);
    info.UnderlineSize = scaled(m.UnderlineThickness);
    info.UnderlinePosition = scaled(m.UnderlinePosition);
  }
}

void TkxPDFFont::ReadMapping() {
  const auto& map = FFace->UnicodeMap();
  FGlyphList.reserve(map.size());
  FCodeList.reserve(map.size());
  // The two lists are filled in step, so an index means the same pair in both, and WriteCMap
  // relies on this. Glyphs above 0xFFFF are left out because glyph codes are written with four hex
  // digits.
  for (const auto& [code, glyph] : map) {
    if (glyph > 0xFFFF) continue;
    FGlyphList.push_back(static_cast<uint16_t>(glyph));
    FCodeList.push_back(code);
  }
  const fonts::TFontMetrics& m = FFace->Metrics();
  const int32_t count = std::min(m.NumGlyphs, cMaxGlyphs);
  // The widths below are truncated: an advance of 1366 at 2048 units per em gives 666, where
  // ToTextSpace would give 667. The max guards against a negative glyph count.
  FWidthList.resize(static_cast<size_t>(std::max(count, 0)));
  // Integer division, as the widths of composite fonts have always been written.
  for (int32_t g = 0; g < count; ++g)
    FWidthList[static_cast<size_t>(g)] = static_cast<int32_t>(int64_t{FFace->AdvanceWidth(static_cast<uint32_t>(g))} * 1000 / m.UnitsPerEm);
}

// Records characters whether or not tracking is on. The set filters repeats while the vector keeps
// the order of first use, so "abca" adds a, b and c; blanks are not recorded.
void TkxPDFFont::MarkUsed(const rtl::WideString& AText) {
  for (char32_t c : CodePoints(AText))
    if (c != U' ' && FUsedSet.insert(c).second) FUsedCharacters.push_back(c);
}

std::string TkxPDFFont::TextToGlyphCodes(const rtl::WideString& AText, uint8_t /*ACharset*/) {
  // The system code page is Windows-1252, which has no lead bytes: the text is never
  // converted through a double-byte code page first.
  std::string result;
  result.reserve(AText.size() * 4);
  for (char32_t c : CodePoints(AText)) {
    const uint32_t glyph = GlyphOf(c);
    // A character without a glyph, or with one beyond 16 bits, adds nothing to the output, so the
    // result can be shorter than four digits per character. With tracking on it still counts as
    // used.
    if (glyph != 0 && glyph <= 0xFFFF) AppendHex4(result, glyph);
    if (FTrack && c != U' ' && FUsedSet.insert(c).second) FUsedCharacters.push_back(c);
  }
  return result;
}

void TkxPDFFont::GetFontFile(rtl::TStream& AStream) const {
  if (FFontInfo->Kind != fkTrueType || !FFace) return;
  const std::vector<uint8_t>& data = FFace->FontData();
  if (!data.empty()) AStream.Write(data.data(), static_cast<int64_t>(data.size()));
}

// A ToUnicode CMap: each glyph maps to the lowest code point the cmap gives it.
void TkxPDFFont::WriteCMap(rtl::TStream& AStream) const {
  if (FGlyphList.empty()) return;
  std::vector<std::pair<uint16_t, char32_t>> entries;
  entries.reserve(FGlyphList.size());
  for (size_t i = 0; i < FGlyphList.size(); ++i) entries.emplace_back(FGlyphList[i], FCodeList[i]);
  // The stable sort keeps code points of one glyph in the order the face's map gave them, and the
  // erase below then keeps the first. If glyph 3 serves U+0020 and then U+00A0, U+0020 stays.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // std::unique drops only neighbouring repeats, so it depends on the sort before it.
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                entries.end());
  std::string out =
      "%!PS-Adobe-3.0 Resource-CMap\r\n"
      "%%DocumentNeededResources: ProcSet (CIDInit)\r\n"
      "%%IncludeResource: ProcSet (CIDInit)\r\n"
      "%%BeginResource: CMap (Adobe-Identity-UCS)\r\n"
      "%%Title: (Adobe-Identity-UCS Adobe Identity 0)\r\n"
      "%%Version: 10.001\r\n"
      "%%EndComments\r\n"
      "/CIDInit /ProcSet findresource begin\r\n"
      "12 dict begin\r\n"
      "begincmap\r\n"
      "/CIDSystemInfo 3 dict dup begin\r\n"
      "/Registry (Adobe) def\r\n"
      "/Ordering (UCS) def\r\n"
      "/Supplement 0 def\r\n"
      "end def\r\n"
      "/CMapName /Adobe-Identity-UCS def\r\n"
      "/CMapVersion 10.001 def\r\n"
      "/CMapType 2 def\r\n"
      "1 begincodespacerange\r\n"
      "<0000> <FFFF>\r\n"
      "endcodespacerange\r\n";
  constexpr size_t cEntriesPerBlock = 100;  // the CMap format's limit per block
  // 250 entries make blocks of 100, 100 and 50. Each block's header must state its exact number of
  // lines, hence the count taken from end - start.
  for (size_t start = 0; start < entries.size(); start += cEntriesPerBlock) {
    const size_t end = std::min(entries.size(), start + cEntriesPerBlock);
    out += std::to_string(end - start) + " beginbfchar\r\n";
    for (size_t i = start; i < end; ++i) {
      out += '<';
      AppendHex4(out, entries[i].first);
      out += "> <";
      const char32_t c = entries[i].second;
      // Targets are UTF-16, so code points beyond 0xFFFF are written as a surrogate pair: 1F600
      // becomes D83D DE00.
      if (c >= 0x10000) {
        AppendHex4(out, 0xD800 + ((c - 0x10000) >> 10));
        AppendHex4(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        AppendHex4(out, static_cast<uint32_t>(c));
      }
      out += ">\r\n";
    }
    out += "endbfchar\r\n";
  }
  out +=
      "endcmap\r\n"
      "CMapName currentdict /CMap defineresource pop\r\n"
      "end\r\n"
      "end\r\n"
      "%%EndResource\r\n"
      "%%EOF\r\n";
  WriteText(AStream, out);
}

// Writes the whole program instead whenever subsetting fails, gives nothing or saves no space, so
// a TrueType font with data always gets some program written. Other kinds write nothing.
void TkxPDFFont::Subset(rtl::TStream& AStream) {
  if (FFontInfo->Kind != fkTrueType || !FFace) return;
  const std::vector<uint8_t>& program = FFace->FontData();
  std::vector<uint8_t> subset;
  if (SubsetInto(program, subset) && !subset.empty() && subset.size() < program.size())
    AStream.Write(subset.data(), static_cast<int64_t>(subset.size()));
  else if (!program.empty())
    AStream.Write(program.data(), static_cast<int64_t>(program.size()));
}

// For a font of Kind 0 and 1: the name without blanks and, unless it is "Symbol", the
// style suffix; otherwise one of the standard 14 fonts.
std::string TkxPDFFont::StandardName() const {
  static constexpr std::string_view standard[] = {
      "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
      "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique",
      "Courier-BoldOblique", "Symbol", "ZapfDingbats"};
  const bool bold = FFont.Style.Contains(fsBold);
  const bool italic = FFont.Style.Contains(fsItalic);
  if (FFontInfo->Kind != fkOther) {
    if (FFont.Name == "Symbol") return WithoutBlanks(FFont.Name);
    return TkxCustomPDFDocument::GetPDFFontName(FFont);
  }
  // A name that already is one of the standard 14 is returned unchanged, before character set,
  // family or style is looked at.
  for (std::string_view name : standard)
    if (FFont.Name == name) return FFont.Name;
  if (FFont.Charset == SYMBOL_CHARSET) return "ZapfDingbats";
  if (FFont.Charset != ANSI_CHARSET && FFont.Charset != DEFAULT_CHARSET && cSystemCodePage != 1252) return "Symbol";
  const uint8_t family = FFace ? FamilyBits(FFace->Metrics().FamilyKind) : 0;
  // A face of weight 700 or more counts as bold even if the style was not requested.
  const bool heavy = bold || (FFace && FFace->Metrics().Weight >= 700);
  // Builds names such as Helvetica-BoldOblique. Plain Times is the exception, because the standard
  // fonts have no bare "Times", only Times-Roman.
  auto variant = [&](const char* ABase, const char* AItalicWord) {
    std::string name = ABase;
    if (heavy || italic) name += '-';
    if (heavy) name += "Bold";
    if (italic) name += AItalicWord;
    return name == "Times" ? std::string("Times-Roman") : name;
  };
  if (family & 0x20) return variant("Helvetica", "Oblique");
  if (family & 0x10) return variant("Times", "Italic");
  if (FFontInfo->FixedPitch) return variant("Courier", "Oblique");
  // Nothing matched, so the requested name is passed on as it is.
  return FFont.Name;
}

TkxTextExtent MeasureTextW(const rtl::WideString& AText, const TFont& AFont) {
  // Pixels per em: size 12 at 96 pixels per inch gives 16.
  const double emPixels = static_cast<double>(AFont.Size) * ScreenPixelsPerInch / 72.0;
  TkxTextExtent extent;
  const rtl::RefPtr<fonts::TFontFace> face = fonts::FindFace(RequestOf(AFont));
  const std::u32string text = CodePoints(AText);
  // With 16 pixels per em, ten characters are taken as 80 wide and 18 high. A surrogate pair
  // counts as one character, since the length is that of the converted text.
  if (!face) {
    // Nothing installed: an average Latin face's proportions.
    extent.Width = static_cast<int32_t>(rtl::PascalRound(0.5 * emPixels * static_cast<double>(text.size())));
    extent.Height = static_cast<int32_t>(rtl::PascalRound(1.15 * emPixels));
    return extent;
  }
  // The width is rounded once for the whole text, so rounding errors of single characters do not
  // add up here.
  extent.Width = static_cast<int32_t>(rtl::PascalRound(face->TextWidth(text, emPixels)));
  extent.Height = static_cast<int32_t>(rtl::PascalRound(face->LineHeight(emPixels)));
  return extent;
}

TkxTextExtent MeasureText(std::string_view AText, const TFont& AFont) {
  return MeasureTextW(rtl::AnsiToWide(AText), AFont);
}

}  // namespace legacy
