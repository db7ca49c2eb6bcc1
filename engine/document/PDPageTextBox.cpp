// The page's text in a box: laid out in lines, aligned or justified, turned about a
// point and clipped, written as one text object of a simple font so that a justified
// line is one string widened by word spacing.
#include <algorithm>
#include <cmath>

#include "engine/content/PDContentStream.h"
#include "engine/document/PDModelException.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/document/PDTextLayout.h"
#include "engine/fonts/FontProcessor.h"
#include "engine/fonts/PD8bitFont.h"
#include "engine/fonts/PDTextMeasure.h"
#include "engine/objects/PDName.h"
#include "engine/objects/kxMethods.h"

namespace pdcore {

namespace {

// As the content writer's text shows a tab.
constexpr int32_t kTabBlanks = 8;
constexpr double kPerMille = 1000;
// Without a program to measure with: the baseline this far (of the size) below the top.
constexpr double kFallbackAscent = 0.75;
// Enough decimals that a turned or widened line does not drift along its length.
constexpr int kMatrixDecimals = 6;
constexpr int kSpacingDecimals = 8;
// Spacings this small are not written.
constexpr double kSpacingEpsilon = 1e-7;
constexpr int32_t kCodePage = 1252;

std::string Num(double AValue) { return FloatToStringLocale(AValue); }
std::string Fixed(double AValue, int ADigits) { return FloatToStrFLocale(AValue, rtl::ffFixed, 15, ADigits); }

// "cm" turning by ADegrees counter-clockwise about (AX, AY).
std::string TurnAbout(int32_t ADegrees, double AX, double AY) {
  const double a = DegreesToRadians(ADegrees), c = std::cos(a), s = std::sin(a);
  auto n = [](double AValue) { return Fixed(AValue, kMatrixDecimals); };
  return n(c) + " " + n(s) + " " + n(-s) + " " + n(c) + " " + n(AX - c * AX + s * AY) + " " +
         n(AY - s * AX - c * AY) + " cm\r\n";
}

// From then on, coordinates are those of the page as shown, y up from its lower edge.
std::string ShownPageFrame(const TkxPDContentStream& ACS) {
  double ox = 0, oy = 0;
  ACS.PageToUser(ox, oy);
  if (ACS.PageRotation() != 0) return ACS.RotationPrefix(ox, oy);
  if (ox == 0 && oy == 0) return std::string();
  return "1 0 0 1 " + Num(ox) + " " + Num(oy) + " cm\r\n";
}

// Vertical text runs its lines down the page and its columns across: the alignments
// trade axes.
TkxVAlignment AsAcross(TkxHAlignment AAlign) {
  return AAlign == haCenter ? vaCenter : AAlign == haRight ? vaBottom : vaTop;
}
TkxHAlignment AsAlong(TkxVAlignment AAlign) {
  return AAlign == vaCenter ? haCenter : AAlign == vaBottom ? haRight : haLeft;
}

bool OwnProgram(const TkxFont& AFont) { return AFont.GetStream() || !AFont.GetFileName().empty(); }

// A PDF string of the text in the written code page.
std::string PDFString(const std::u16string& AText) {
  int32_t count = 0;
  std::vector<std::u16string> lines;
  return "(" + WideStringToStringEx(TkxPDContentStream::StringToEscapeWideString(AText, count, lines), kCodePage) +
         ")";
}

// Writes the lines into one text object; spacings are written when they change.
class TBoxWriter {
public:
  TBoxWriter(TkxPD8bitFont& AFont, std::string& AOut) : FFont(AFont), FOut(AOut) {}

  // AText's glyphs from (AX, AY) along the baseline, its blanks widened by AWordSpacing;
  // ACharSpacing (CharSpacingOf) makes it as wide as the font's program measures it.
  void Show(const std::u16string& AText, double AX, double AY, double ACharSpacing, double AWordSpacing) {
    if (std::fabs(ACharSpacing - FCharSpacing) > kSpacingEpsilon)
      FOut += Fixed(FCharSpacing = ACharSpacing, kSpacingDecimals) + " Tc\r\n";
    if (std::fabs(AWordSpacing - FWordSpacing) > kSpacingEpsilon)
      FOut += Fixed(FWordSpacing = AWordSpacing, kSpacingDecimals) + " Tw\r\n";
    FOut += "1 0 0 1 " + Num(AX) + " " + Num(AY) + " Tm\r\n" + PDFString(AText) + " Tj\r\n";
  }
  // The char spacing of a text: its last glyph's own advance ends that much before the
  // line's measured width.
  double CharSpacingOf(const std::u16string& AText) {
    return FFont.GetPDFCharSpacing(WideStringToStringEx(AText, kCodePage));
  }

private:
  TkxPD8bitFont& FFont;
  std::string& FOut;
  double FCharSpacing = 0, FWordSpacing = 0;
};

}  // namespace

TkxPD8bitFont* TkxPDPage::TextBoxFont(const TkxFont& AFont) {
  TkxPDResource* resources = GetOrCreateResource();
  if (!resources) return nullptr;
  // An earlier box's font of the same description serves again; a program of the
  // caller's own may differ each time.
  for (int32_t i = 0; !OwnProgram(AFont) && i < resources->GetFontCount(); ++i) {
    auto* font = dynamic_cast<TkxPD8bitFont*>(resources->GetFont(i));
    if (!font || !font->GetFontDict() || font->GetTag().empty() || resources->LookUpFont(font->GetTag()) != font)
      continue;
    const TkxFont& d = font->GetFontDescription();
    if (!OwnProgram(d) && d.GetName() == AFont.GetName() && d.GetSize() == AFont.GetSize() &&
        d.GetStyle() == AFont.GetStyle() && d.GetEncoding() == AFont.GetEncoding())
      return font;
  }
  return dynamic_cast<TkxPD8bitFont*>(GetFontObject(FParentDoc, resources, AFont));
}

void TkxPDPage::TextOut(const std::u16string& AText, const TkxPDRect& AClipRect, double AX, double AY,
                        const TkxFont& AFont, bool AJustify, bool AJustifyLastLine, double APointOfRotationX,
                        double APointOfRotationY, TkxWritingMode AWritingMode, TkxHAlignment AHAlign,
                        TkxVAlignment AVAlign, int32_t AAngle) {
  TkxPDContentStream& cs = DrawingStream();
  TkxPD8bitFont* font = TextBoxFont(AFont);
  if (!font || font->GetTag().empty()) throw PDModelException::ExBadPage();

  // Page coordinates (y down) of the clip and of the box the lines fill inside it.
  const double left = std::min(AClipRect.GetLeft(), AClipRect.GetRight());
  const double right = std::max(AClipRect.GetLeft(), AClipRect.GetRight());
  const double top = std::min(AClipRect.GetTop(), AClipRect.GetBottom());
  const double bottom = std::max(AClipRect.GetTop(), AClipRect.GetBottom());
  const double boxLeft = std::max(left, AX), boxTop = std::max(top, AY);
  const double boxWidth = std::max(0.0, right - boxLeft), boxHeight = std::max(0.0, bottom - boxTop);
  // Not GetNativeYPos for each point: it mirrors points below the page's lower edge.
  const double pageTop = GetNativeYPos(0);

  const int32_t size = AFont.GetSize();
  const TkxTextMeasure& measure = font->GetWritingMeasure();
  const double lineHeight = measure.Height();
  const TkxFontProcessor* program = measure.GetProcessor();
  // A line's ascent starts at its top, so that nothing of it is clipped.
  const double ascent = program ? program->GetAscent() * size / kPerMille : kFallbackAscent * size;

  std::string out = "q\r\n" + ShownPageFrame(cs);
  if (AAngle % 360 != 0) out += TurnAbout(AAngle, APointOfRotationX, pageTop - APointOfRotationY);
  out += Num(left) + " " + Num(pageTop - bottom) + " " + Num(right - left) + " " + Num(bottom - top) + " re W n\r\n";
  const TColor color = AFont.GetColor();
  const std::string rgb = ColorToPDFColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
  out += rgb + " rg\r\nBT\r\n/" + TkxPDName::GetEncodedName(font->GetTag()) + " " + IntegerToString(size) +
         " Tf\r\n";
  TBoxWriter writer(*font, out);
  // Underline and strike-out: from, to and baseline of each line.
  struct TRule {
    double From, To, Baseline;
  };
  std::vector<TRule> rules;

  if (AWritingMode == wmVertical) {
    // Every character a line height below the one before; columns a line height apart,
    // left to right.
    const TkxTextWidthFunc cells = [lineHeight](std::u16string_view APart) {
      return static_cast<double>(APart.size()) * lineHeight;
    };
    const std::vector<TkxLayoutLine> columns = BreakTextIntoLines(AText, boxHeight, cells, kTabBlanks);
    double x = boxLeft + BlockTop(columns.size(), lineHeight, boxWidth, AsAcross(AHAlign));
    for (const TkxLayoutLine& column : columns) {
      const bool justified = JustifiesLine(column, AJustify, AJustifyLastLine);
      const std::vector<double> at = PlaceLineWords(column, boxHeight, AsAlong(AVAlign), justified);
      for (size_t w = 0; w < column.Words.size(); ++w)
        for (size_t i = 0; i < column.Words[w].Length; ++i) {
          const double cellTop = boxTop + at[w] + static_cast<double>(i) * lineHeight;
          const std::u16string glyph = column.Text.substr(column.Words[w].Start + i, 1);
          writer.Show(glyph, x, pageTop - cellTop - ascent, writer.CharSpacingOf(glyph), 0);
        }
      x += lineHeight;
    }
  } else {
    const TkxTextWidthFunc widthOf = [font](std::u16string_view APart) {
      return font->GetWidth(WideStringToStringEx(APart, kCodePage));
    };
    const std::vector<TkxLayoutLine> lines = BreakTextIntoLines(AText, boxWidth, widthOf, kTabBlanks);
    double lineTop = boxTop + BlockTop(lines.size(), lineHeight, boxHeight, AVAlign);
    for (const TkxLayoutLine& line : lines) {
      const double baseline = pageTop - lineTop - ascent;
      lineTop += lineHeight;
      if (line.Words.empty()) continue;
      // From the first word on: a paragraph's indent is a move, not blanks to widen.
      const TkxLayoutWord& first = line.Words.front();
      const std::u16string shown = line.Text.substr(first.Start);
      // The glyphs end one char spacing before the measured width: that is what aligns.
      const double charSpacing = writer.CharSpacingOf(shown);
      TkxLayoutLine seen = line;
      seen.Width -= charSpacing;
      const bool justified = JustifiesLine(line, AJustify, AJustifyLastLine) && line.Words.size() > 1 &&
                             seen.Width <= boxWidth;
      const std::vector<double> at = PlaceLineWords(seen, boxWidth, AHAlign, justified);
      const double gaps = static_cast<double>(std::count(shown.begin(), shown.end(), u' '));
      const double spacing = justified && gaps > 0 ? (at.back() - line.Words.back().X) / gaps : 0;
      const double from = boxLeft + at.front();
      writer.Show(shown, from, baseline, charSpacing, spacing);
      rules.push_back({from, justified ? boxLeft + boxWidth : from + seen.Width - first.X, baseline});
    }
  }
  out += "ET\r\n";

  const TFontStyles style = AFont.GetStyle();
  if (!rules.empty() && (style.Contains(fsUnderline) || style.Contains(fsStrikeOut))) {
    out += rgb + " RG\r\n" + Num(measure.UnderlineThickness()) + " w\r\n";
    for (const TRule& rule : rules)
      for (double offset : {style.Contains(fsUnderline) ? measure.UnderlinePosition() : NAN,
                            style.Contains(fsStrikeOut) ? measure.StrikeOutPosition() : NAN})
        if (!std::isnan(offset))
          out += Num(rule.From) + " " + Num(rule.Baseline + offset) + " m " + Num(rule.To) + " " +
                 Num(rule.Baseline + offset) + " l S\r\n";
  }
  out += "Q\r\n";
  cs.WriteText(out);
  UpdatePDStreamLength();
}

}  // namespace pdcore
