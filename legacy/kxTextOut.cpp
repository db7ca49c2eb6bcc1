/*
 * Cuts marked-up text into runs of one font and stamps each run on the given pages, one after
 * another on a line. A reader walks the text once, keeping a stack of fonts that tags change, and
 * passes each finished run to a callback before it reads on. The callback in TextOut keeps one
 * watermark template across the runs: the text and font left from the previous run give the offset
 * of the next, so runs must arrive in text order. Coordinates are turned into pixels first, and
 * the document's unit is switched to pixels for the duration of the call.
 */
#include "legacy/kxTextOut.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "legacy/kxExPDFDoc.h"
#include "legacy/kxFontTypes.h"
#include "legacy/kxPDFFont.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPageBoxes.h"
#include "legacy/kxUtils.h"
#include "legacy/kxWatermark.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

struct TNamedColor {
  std::u16string_view Name;
  uint32_t RGB;
};
constexpr std::array<TNamedColor, 16> cColorNames = {{
    {u"aqua", 0x00FFFF}, {u"black", 0x000000}, {u"blue", 0x0000FF},   {u"fuchsia", 0xFF00FF},
    {u"green", 0x008000}, {u"gray", 0x808080},  {u"lime", 0x00FF00},   {u"maroon", 0x800000},
    {u"navy", 0x000080},  {u"olive", 0x808000}, {u"purple", 0x800080}, {u"red", 0xFF0000},
    {u"silver", 0xC0C0C0}, {u"teal", 0x008080}, {u"white", 0xFFFFFF},  {u"yellow", 0xFFFF00},
}};

struct TNamedCharset {
  std::u16string_view Name;
  uint8_t Charset;
};
constexpr std::array<TNamedCharset, 19> cCharsetNames = {{
    {u"ANSI_CHARSET", ANSI_CHARSET},
    {u"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
    {u"SYMBOL_CHARSET", SYMBOL_CHARSET},
    {u"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
    {u"HANGEUL_CHARSET", HANGEUL_CHARSET},
    {u"GB2312_CHARSET", GB2312_CHARSET},
    {u"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
    {u"OEM_CHARSET", OEM_CHARSET},
    {u"JOHAB_CHARSET", JOHAB_CHARSET},
    {u"HEBREW_CHARSET", HEBREW_CHARSET},
    {u"ARABIC_CHARSET", ARABIC_CHARSET},
    {u"GREEK_CHARSET", GREEK_CHARSET},
    {u"TURKISH_CHARSET", TURKISH_CHARSET},
    {u"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
    {u"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
    {u"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {u"MAC_CHARSET", MAC_CHARSET},
    {u"BALTIC_CHARSET", BALTIC_CHARSET},
    {u"THAI_CHARSET", THAI_CHARSET},
}};

// One character is compared with one, so texts of different length can't match. Case is ignored
// just for the letters AnsiUpperChar knows; others must be identical.
bool SameText(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (AnsiUpperChar(A[i]) != AnsiUpperChar(B[i])) return false;
  return true;
}

// $BBGGRR of the class library from 0xRRGGBB.
TColor FromRGB(uint32_t ARGB) {
  // Red and blue change places and green stays: maroon 0x800000 becomes 0x000080.
  return static_cast<TColor>(((ARGB >> 16) & 0xFF) | (ARGB & 0xFF00) | ((ARGB & 0xFF) << 16));
}

enum TTag { tgNone, tgBold, tgItalic, tgUnderline, tgStrikeOut, tgFont };
struct TTagName {
  std::u16string_view Name;
  TTag Tag;
  bool Closing;
};
// Names carry the opening "<" but no ">", because Read compares the text up to the first blank or
// ">". So "<b>" matches "<B", while "<BR>" matches nothing and stays text.
constexpr std::array<TTagName, 10> cTags = {{
    {u"<B", tgBold, false},
    {u"<I", tgItalic, false},
    {u"<U", tgUnderline, false},
    {u"<StrikeOut", tgStrikeOut, false},
    {u"<FONT", tgFont, false},
    {u"</B", tgBold, true},
    {u"</I", tgItalic, true},
    {u"</U", tgUnderline, true},
    {u"</StrikeOut", tgStrikeOut, true},
    {u"</FONT", tgFont, true},
}};

// Bold is the default branch. Read handles tgFont before it asks for a style, so a font tag
// doesn't end up here.
TFontStyle StyleOf(TTag ATag) {
  switch (ATag) {
    case tgItalic: return fsItalic;
    case tgUnderline: return fsUnderline;
    case tgStrikeOut: return fsStrikeOut;
    default: return fsBold;
  }
}

// Keeps references to the text and the callback, so both must outlive the reader. ParseMarkupText
// meets this by using a temporary within one statement.
class TMarkupReader {
public:
  TMarkupReader(const rtl::WideString& AText, const TkxMarkupRunEvent& AOnRun) : FText(AText), FOnRun(AOnRun) {
    FStack.push_back(MarkupBaseFont());
  }
  void Read();

private:
  // Hands over the collected text with the font on top of the stack. It must run before a tag
  // changes that font, or the text would get the style that follows it. The callback receives a
  // copy of the font, and adjacent tags yield no empty run.
  void Flush() {
    if (FRun.empty()) return;
    const TFont LFont = FStack.back();
    FOnRun(FRun, LFont);
    FRun.clear();
  }
  bool At(size_t APos, char16_t AChar) const { return APos < FText.size() && FText[APos] == AChar; }
  size_t SkipBlanksAndQuotes(size_t APos) const {
    while (APos < FText.size() && (FText[APos] == u' ' || FText[APos] == u'"')) ++APos;
    return APos;
  }
  // The value from APos up to the first of ATerminators (or the end).
  std::u16string_view ValueAt(size_t& APos, std::u16string_view ATerminators) const {
    // APos is left on the terminator, not behind it, so the caller can still see a ">" that ends
    // the tag. The result is a view into FText.
    const size_t LStart = APos;
    while (APos < FText.size() && ATerminators.find(FText[APos]) == std::u16string_view::npos) ++APos;
    return std::u16string_view(FText).substr(LStart, APos - LStart);
  }
  // Reads the attributes of a font tag from APos; returns the position after its ">".
  size_t ReadFontAttributes(size_t APos, TFont& AFont) const;

  const rtl::WideString& FText;
  const TkxMarkupRunEvent& FOnRun;
  std::vector<TFont> FStack;  // the bottom entry is the base font and always stays
  rtl::WideString FRun;
};

// Each round reads a name and, after "=", its value. In " SIZE=14 COLOR=red>" the first round sets
// 14, the second red, and the third finds ">" and returns the position behind it. Attributes that
// are absent leave AFont as the caller prepared it.
size_t TMarkupReader::ReadFontAttributes(size_t p, TFont& AFont) const {
  const size_t n = FText.size();
  while (p < n) {
    p = SkipBlanksAndQuotes(p);
    if (p >= n) break;
    if (FText[p] == u'>') return p + 1;
    const std::u16string_view LName = ValueAt(p, u" =>");
    while (At(p, u' ')) ++p;
    // A name without "=" has no value to read. COLOR then means black; other names change nothing,
    // and the loop goes on at the character already reached.
    if (!At(p, u'=')) {
      if (SameText(LName, u"COLOR")) AFont.Color = 0;
      continue;
    }
    // Skipping quotes here drops the opening quote, so SIZE="14" and SIZE=14 read alike.
    p = SkipBlanksAndQuotes(p + 1);
    if (SameText(LName, u"SIZE")) {
      const std::string LValue = rtl::WideToAnsi(ValueAt(p, u" \">"));
      int32_t LSize = 0;
      // TryParseInteger also takes hexadecimal text, so "$10" gives size 16.
      if (!TryParseInteger(LValue, LSize))
        throw rtl::EConvertError(rtl::FormatMessage(resstrs::SInvalidIntegerValue, {LValue}));
      AFont.Size = LSize;
    } else if (SameText(LName, u"COLOR")) {
      AFont.Color = MarkupColor(ValueAt(p, u" \">"));
    } else if (SameText(LName, u"FACE")) {
      // The value ends at a quote rather than a blank, which keeps names such as "Times New Roman"
      // whole.
      AFont.Name = rtl::WideToAnsi(ValueAt(p, u"\""));
    } else if (SameText(LName, u"CHARSET")) {
      AFont.Charset = MarkupCharset(ValueAt(p, u"\"")).value_or(ANSI_CHARSET);
    } else {
      // The value of an unknown attribute is read just to move p past it; otherwise it would be
      // taken for the next attribute name.
      ValueAt(p, u" \">");
    }
  }
  // The tag has no ">", so it takes up the rest of the text.
  return n;
}

void TMarkupReader::Read() {
  const size_t n = FText.size();
  size_t i = 0;
  while (i < n) {
    if (FText[i] != u'<') {
      FRun += FText[i++];
      continue;
    }
    // e stops on the blank or ">" after the name, which is where font attributes begin.
    size_t e = i;
    while (e < n && FText[e] != u'>' && FText[e] != u' ') ++e;
    const std::u16string_view LName = std::u16string_view(FText).substr(i, e - i);
    const TTagName* LTag = nullptr;
    for (const TTagName& t : cTags)
      if (SameText(LName, t.Name)) LTag = &t;
    if (LTag == nullptr) {
      // Not mark-up: the text stands as written up to the next "<".
      size_t LNext = FText.find(u'<', e);
      if (LNext == rtl::WideString::npos) LNext = n;
      FRun.append(FText, i, LNext - i);
      i = LNext;
      continue;
    }
    // The text so far belongs to the font before this tag.
    Flush();
    // The reference holds until the stack grows or shrinks; the branches below don't use it after
    // a push or pop.
    TFont& LTop = FStack.back();
    if (LTag->Closing) {
      if (LTag->Tag == tgFont) {
        // A surplus "</FONT>" is ignored, since Flush and the style tags need an entry on the
        // stack.
        if (FStack.size() > 1) FStack.pop_back();
      } else {
        // Styles change the top entry alone, so they end with the enclosing font: in "<FONT
        // SIZE=20><B>x</FONT>y" the x is bold and the y is not.
        LTop.Style.Exclude(StyleOf(LTag->Tag));
      }
      i = e + 1;
    } else if (LTag->Tag == tgFont) {
      // A font tag starts from the base font and takes over just the style. A "<FONT COLOR=red>"
      // inside "<FONT SIZE=20>" is therefore size 12 again.
      TFont LFont = MarkupBaseFont();
      LFont.Style = LTop.Style;
      i = ReadFontAttributes(e, LFont);
      FStack.push_back(std::move(LFont));
    } else {
      LTop.Style.Include(StyleOf(LTag->Tag));
      const size_t LClose = FText.find(u'>', e);
      // Whatever stands between the name and ">" is skipped; without a ">" the rest of the text
      // is.
      i = LClose == rtl::WideString::npos ? n : LClose + 1;
    }
  }
  // The text after the last tag has no further tag to trigger its handover.
  Flush();
}

}  // namespace

TFont MarkupBaseFont() {
  TFont LFont;
  LFont.Name = "Arial";
  LFont.Size = 12;
  LFont.Charset = ANSI_CHARSET;
  return LFont;
}

// Names are tried first. "#FF8000" gives r 255, g 128 and b 0, stored as 0x0080FF because red is
// the lowest byte. Characters after the seventh are ignored, and one bad digit pair makes the
// whole colour black.
TColor MarkupColor(std::u16string_view AValue) {
  for (const TNamedColor& c : cColorNames)
    if (SameText(AValue, c.Name)) return FromRGB(c.RGB);
  // "#RRGGBB": the first character is not looked at.
  if (AValue.size() < 7) return 0;
  const std::string LDigits = rtl::WideToAnsi(AValue.substr(1, 6));
  uint8_t r = 0, g = 0, b = 0;
  if (!HexPairToByte(LDigits.substr(0, 2), r) || !HexPairToByte(LDigits.substr(2, 2), g) ||
      !HexPairToByte(LDigits.substr(4, 2), b))
    return 0;
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

std::optional<uint8_t> MarkupCharset(std::u16string_view AValue) {
  for (const TNamedCharset& c : cCharsetNames)
    if (SameText(AValue, c.Name)) return c.Charset;
  return std::nullopt;
}

void ParseMarkupText(const rtl::WideString& AText, const TkxMarkupRunEvent& AOnRun) {
  TMarkupReader(AText, AOnRun).Read();
}

// ---------------------------------------------------------------- TextOut

namespace {

// Sets the component's unit back however the operation ends.
class TUnitGuard {
public:
  // Reads the unit on construction, so the guard must exist before the unit is changed. Copying is
  // barred because each copy would set the unit back again.
  explicit TUnitGuard(TkxCustomPDFDocument& ADoc) : FDoc(ADoc), FUnit(ADoc.GetMeasurementUnit()) {}
  ~TUnitGuard() { FDoc.SetMeasurementUnit(FUnit); }
  TUnitGuard(const TUnitGuard&) = delete;
  TUnitGuard& operator=(const TUnitGuard&) = delete;

private:
  TkxCustomPDFDocument& FDoc;
  TkxMeasurementUnit FUnit;
};

// Units other than pixels go through points: 1 inch becomes 72 points and then ScreenPixelsPerInch
// pixels.
double ToPixels(double AValue, TkxMeasurementUnit AUnit) {
  switch (AUnit) {
    case muPixels: return AValue;
    case muInches: AValue *= 72; break;
    case muMM: AValue *= cPointsPerMM; break;
    case muTwips: AValue *= cPointsPerTwip; break;
    case muPoints: break;
  }
  return PointsToPixels(AValue);
}

}  // namespace

void TkxExPDFDocument::TextOut(const rtl::WideString& AText, const std::string& APageRange, double AX, double AY) {
  // Both coordinates are converted while the caller's unit is still set; after the switch below
  // they would pass for pixels.
  const double LX = ToPixels(AX, GetMeasurementUnit());
  const double LY = ToPixels(AY, GetMeasurementUnit());
  TUnitGuard LGuard(*this);
  SetMeasurementUnit(muPixels);
  TkxTextWatermarkTemplate LTemplate;
  LTemplate.X = LX;
  LTemplate.Y = LY;
  LTemplate.Font = MarkupBaseFont();
  LTemplate.Overlay = true;
  LTemplate.HorizPos = hpCustom;
  LTemplate.VertPos = vpCustom;
  LTemplate.RenderMode = rmFill;
  ParseMarkupText(AText, [&](const rtl::WideString& ARun, const TFont& AFont) {
    // Set again for each run, so that a run doesn't depend on what the stamping before it left in
    // the template.
    LTemplate.RenderMode = rmFill;
    LTemplate.Overlay = true;
    LTemplate.HorizPos = hpCustom;
    LTemplate.VertPos = vpCustom;
    // Runs follow each other on one line, their text cells sharing the lower edge.
    const std::string LPrevious = rtl::WideToAnsi(LTemplate.Text);
    // Text and font in the template are still those of the previous run, so this must come before
    // both are replaced below.
    const TkxTextExtent LPrevExtent = MeasureText(LPrevious, LTemplate.Font);
    // X adds up: from 100, runs 30 and 20 wide put the next ones at 130 and 150.
    LTemplate.X += LPrevExtent.Width;
    // With Y at 100, a previous height of 20 and a new one of 12, the run moves to 108 and both
    // end at 120. The first run has no predecessor and takes LY.
    if (!LPrevious.empty())
      LTemplate.Y = LTemplate.Y + LPrevExtent.Height - MeasureText(rtl::WideToAnsi(ARun), AFont).Height;
    else
      LTemplate.Y = LY;
    LTemplate.SetFont(AFont);
    LTemplate.Text = ARun;
    // Stamped at once, so an error in a later tag leaves the earlier runs on the pages.
    InsertWatermark(LTemplate, APageRange);
  });
}

void TkxExPDFDocument::TextOut(const rtl::WideString& AText, double AX, double AY) {
  // The range spans the page count at the time of the call.
  TextOut(AText, "1-" + std::to_string(GetPageCount()), AX, AY);
}

}  // namespace legacy
