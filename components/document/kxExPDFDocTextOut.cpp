// Text out with mark-up: the text split into runs of one style (bold, italic,
// underline, strike-out and FONT tags with face, size, colour and character set), each
// run written as a text watermark after the one before it on the same line.
#include <QString>

#include <algorithm>
#include <vector>

#include "components/document/kxExPDFDoc.h"
#include "components/document/kxPDFFonts.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

namespace pdcomps {

namespace {

bool SameText(std::u16string_view A, std::u16string_view B) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(A.data()), static_cast<qsizetype>(A.size()))
             .compare(QString::fromRawData(reinterpret_cast<const QChar*>(B.data()), static_cast<qsizetype>(B.size())),
                      Qt::CaseInsensitive) == 0;
}

struct TNamedValue {
  const char16_t* Name;
  int32_t Value;
};

constexpr TNamedValue kColors[] = {
    {u"aqua", 0xFFFF00},   {u"black", 0x000000},  {u"blue", 0xFF0000},  {u"fuchsia", 0xFF00FF},
    {u"green", 0x008000},  {u"gray", 0x808080},   {u"lime", 0x00FF00},  {u"maroon", 0x000080},
    {u"navy", 0x800000},   {u"olive", 0x008080},  {u"purple", 0x800080}, {u"red", 0x0000FF},
    {u"silver", 0xC0C0C0}, {u"teal", 0x808000},   {u"white", 0xFFFFFF}, {u"yellow", 0x00FFFF},
};

constexpr TNamedValue kCharsets[] = {
    {u"ANSI_CHARSET", 0},         {u"RUSSIAN_CHARSET", 204},    {u"SYMBOL_CHARSET", 2},
    {u"SHIFTJIS_CHARSET", 128},   {u"HANGEUL_CHARSET", 129},    {u"GB2312_CHARSET", 134},
    {u"CHINESEBIG5_CHARSET", 136}, {u"OEM_CHARSET", 255},       {u"JOHAB_CHARSET", 130},
    {u"HEBREW_CHARSET", 177},     {u"ARABIC_CHARSET", 178},     {u"GREEK_CHARSET", 161},
    {u"TURKISH_CHARSET", 162},    {u"VIETNAMESE_CHARSET", 163}, {u"EASTEUROPE_CHARSET", 238},
    {u"DEFAULT_CHARSET", 1},      {u"MAC_CHARSET", 77},         {u"BALTIC_CHARSET", 186},
    {u"THAI_CHARSET", 222},
};

template <size_t N>
bool Lookup(const TNamedValue (&ATable)[N], std::u16string_view AName, int32_t& AValue) {
  for (const TNamedValue& entry : ATable)
    if (SameText(entry.Name, AName)) {
      AValue = entry.Value;
      return true;
    }
  return false;
}

// The sizes a FONT tag may give, in points: a larger one writes nothing a page can show.
constexpr int32_t kMinMarkupSize = 1;
constexpr int32_t kMaxMarkupSize = 1638;

[[noreturn]] void RaiseNotInteger(std::u16string_view AText) {
  throw rtl::EConvertError(rtl::FormatMessage(rtl::consts::SInvalidInteger, {rtl::WideToAnsi(AText)}));
}

int32_t StrToInt(std::u16string_view AText) {
  int32_t value = 0;
  if (!TryStrToInt(AText, value)) RaiseNotInteger(AText);
  return value;
}

// A colour name of the table, else "#RRGGBB": the digits taken as BBGGRR.
TColor MarkupColor(std::u16string_view AValue) {
  int32_t color = 0;
  if (Lookup(kColors, AValue, color)) return color;
  if (AValue.size() < 7) RaiseNotInteger(AValue);
  const std::u16string hex = u"$" + std::u16string(AValue.substr(5, 2)) + std::u16string(AValue.substr(3, 2)) +
                             std::u16string(AValue.substr(1, 2));
  return StrToInt(hex);
}

constexpr size_t kLongestTag = 6;  // "</FONT"

enum TTag { tgNone, tgEndB, tgEndI, tgEndU, tgEndS, tgEndFont, tgB, tgI, tgU, tgS, tgFont };

TTag TagOf(std::u16string_view ATag) {
  static constexpr const char16_t* kTags[] = {u"</B", u"</I", u"</U", u"</S", u"</FONT",
                                              u"<B",  u"<I",  u"<U",  u"<S",  u"<FONT"};
  for (size_t i = 0; i < std::size(kTags); ++i)
    if (SameText(kTags[i], ATag)) return static_cast<TTag>(i + 1);
  return tgNone;
}

pdcore::TFontStyle StyleOf(TTag ATag) {
  switch (ATag) {
    case tgEndB: case tgB: return pdcore::fsBold;
    case tgEndI: case tgI: return pdcore::fsItalic;
    case tgEndU: case tgU: return pdcore::fsUnderline;
    default: return pdcore::fsStrikeOut;
  }
}

// Reads the attributes of a FONT tag from APos up to its ">" (or the end).
class TFontAttributes {
public:
  TFontAttributes(std::u16string_view AText, size_t APos) : FText(AText), FPos(APos) {}

  size_t Read(TFont& AFont) {
    while (FPos < FText.size() && FText[FPos] != u'>') {
      SkipWhile(u" \"");
      if (At(u'>')) break;
      const size_t start = FPos;
      while (FPos < FText.size() && !At(u' ') && !At(u'=') && !At(u'>')) ++FPos;
      const std::u16string_view name = FText.substr(start, FPos - start);
      if (SameText(name, u"SIZE")) {
        if (Equals()) AFont.Size = std::clamp(StrToInt(Value(u" \">")), kMinMarkupSize, kMaxMarkupSize);
      } else if (SameText(name, u"COLOR")) {
        if (Equals()) AFont.Color = MarkupColor(Value(u" \">"));
      } else if (SameText(name, u"FACE")) {
        if (Equals()) AFont.Name = std::u16string(QuotedValue());
      } else if (SameText(name, u"CHARSET")) {
        int32_t charset = 0;
        if (Equals() && Lookup(kCharsets, QuotedValue(), charset)) AFont.Charset = charset;
      } else {
        // Some other attribute: its value, quoted or not, is passed over.
        if (Equals()) At(u'"') ? QuotedValue() : Value(u" >");
        if (FPos == start) ++FPos;
      }
    }
    return FPos;
  }

private:
  bool At(char16_t C) const { return FPos < FText.size() && FText[FPos] == C; }
  void SkipWhile(std::u16string_view ASet) {
    while (FPos < FText.size() && ASet.find(FText[FPos]) != std::u16string_view::npos) ++FPos;
  }
  // Spaces, then "=" and what follows it up to the value: true when there was one.
  bool Equals() {
    SkipWhile(u" ");
    if (!At(u'=')) return false;
    ++FPos;
    SkipWhile(u" ");
    return true;
  }
  std::u16string_view Value(std::u16string_view AEnds) {
    SkipWhile(u"\"");
    const size_t start = FPos;
    while (FPos < FText.size() && AEnds.find(FText[FPos]) == std::u16string_view::npos) ++FPos;
    return FText.substr(start, FPos - start);
  }
  // In double quotes: up to the closing one (spaces included), without one up to ">".
  // Unquoted: up to a space or ">", so that a later quote elsewhere takes no text.
  std::u16string_view QuotedValue() {
    SkipWhile(u" ");
    const bool quoted = At(u'"');
    SkipWhile(u"\"");
    const size_t start = FPos;
    size_t end = start;
    if (quoted) {
      const size_t quote = FText.find(u'"', FPos);
      end = quote != std::u16string_view::npos ? quote : std::min(FText.find(u'>', FPos), FText.size());
    } else {
      while (end < FText.size() && FText[end] != u' ' && FText[end] != u'>') ++end;
    }
    FPos = end;
    const std::u16string_view value = FText.substr(start, end - start);
    if (quoted && At(u'"')) ++FPos;
    return value;
  }

  std::u16string_view FText;
  size_t FPos;
};

bool SameFont(const TFont& A, const TFont& B) {
  return A.Name == B.Name && A.Size == B.Size && A.Color == B.Color && A.Style == B.Style && A.Charset == B.Charset;
}

TFont BottomFont() {
  TFont font;
  font.Name = u"Arial";
  font.Size = 12;
  font.Color = clBlack;
  return font;
}

}  // namespace

void TkxExPDFDocument::TextOut(const std::u16string& HTMLStr, double XPos, double YPos) {
  TextOut(HTMLStr, u"1-" + rtl::AnsiToWide(std::to_string(GetPageCount())), XPos, YPos);
}

void TkxExPDFDocument::TextOut(const std::u16string& HTMLStr, const std::u16string& PageRange, double XPos,
                               double YPos) {
  const TkxMeasurementUnit unit = GetMeasurementUnit();
  TkxScopeExit restore([&] { SetMeasurementUnit(unit); });
  // Runs are placed in points: the position and the run widths keep their size
  // whatever the monitor's pixels.
  const double x = ConvertToPDFUnit(unit, XPos), y = ConvertToPDFUnit(unit, YPos);
  SetMeasurementUnit(muPoints);

  std::vector<TFont> fonts{BottomFont()};
  TkxTextWatermarkTemplate run;
  run.SetX(x);
  run.SetY(y);
  run.SetFont(fonts.front());
  run.SetOverlay(true);
  run.SetHorizPos(hpCustom);
  run.SetVertPos(vpCustom);
  run.SetRenderMode(rmFill);
  // The characters read since the last change of style, and the style they are in:
  // tags that leave the style as it was (a bold tag in bold) continue the run.
  std::u16string pending;
  TFont pendingFont = fonts.back();

  const auto flush = [&] {
    if (pending.empty()) return;
    // Each run starts where the one before it ended, measured as written (in the font
    // the page writes).
    run.SetX(run.GetX() + MeasuredWidth(EngineFont(run.GetFont()), rtl::WideToAnsi(run.GetText())));
    run.SetY(y);
    run.SetFont(pendingFont);
    run.SetText(pending);
    InsertWatermark(run, PageRange);
    pending.clear();
  };
  const auto append = [&](std::u16string_view AText) {
    if (AText.empty()) return;
    if (!pending.empty() && !SameFont(pendingFont, fonts.back())) flush();
    if (pending.empty()) pendingFont = fonts.back();
    pending += AText;
  };
  // The runs of one call draw into one overlay stream per page.
  const bool sharing = BeginSharedOverlay();
  TkxScopeExit unshare([this, sharing] {
    if (sharing) EndSharedOverlay();
  });

  const std::u16string& s = HTMLStr;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != u'<') {
      const size_t next = std::min(s.find(u'<', i), s.size());
      append(std::u16string_view(s).substr(i, next - i));
      i = next;
      continue;
    }
    // No tag is longer than "</FONT": the scan stops there, so that text full of "<"
    // is read once.
    size_t end = i + 1;
    while (end < s.size() && end - i <= kLongestTag && s[end] != u'>' && s[end] != u' ') ++end;
    const TTag tag = TagOf(std::u16string_view(s).substr(i, end - i));
    if (tag == tgNone) {
      // Not mark-up: the text up to the next "<" stands as it is.
      const size_t next = std::min(s.find(u'<', i + 1), s.size());
      append(std::u16string_view(s).substr(i, next - i));
      i = next;
      continue;
    }
    switch (tag) {
      case tgEndB: case tgEndI: case tgEndU: case tgEndS:
        fonts.back().Style.Exclude(StyleOf(tag));
        i = end + 1;
        break;
      case tgEndFont:
        if (fonts.size() > 1) fonts.pop_back();
        i = end + 1;
        break;
      case tgB: case tgI: case tgU: case tgS:
        fonts.back().Style.Include(StyleOf(tag));
        i = std::min(s.find(u'>', end), s.size()) + 1;
        break;
      default: {
        TFont font = BottomFont();
        font.Style = fonts.back().Style;
        try {
          i = TFontAttributes(s, end).Read(font) + 1;
        } catch (...) {
          // The text before a bad tag stays on the pages.
          flush();
          throw;
        }
        fonts.push_back(font);
        break;
      }
    }
  }
  flush();
}

}  // namespace pdcomps
