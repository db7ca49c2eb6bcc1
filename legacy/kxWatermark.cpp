/*
 * Builds the PDF content stream of a text watermark and remembers the page boxes it was built for.
 * BuildWatermarkStream gets an anchor on the box from GetOrigin, hands it to the template's
 * WriteContent and wraps the returned operators in an indirect object. WriteContent measures the
 * text, has AdjustWatermarkOrigin move the anchor to the start of the baseline, then writes the
 * text and, from that same start, its underline and strike-out. FBoxes and FReferences grow in
 * step, so an index found by FindBox also fits GetReference.
 */
#include "legacy/kxWatermark.h"

#include <cmath>

#include "legacy/kxPDFFont.h"
#include "legacy/kxPageBoxes.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {


// Angles stay in whole degrees up to these helpers. Results carry rounding noise: CosDeg(90) is
// about 6e-17, not 0, which the fixed decimals of the output hide.
double SinDeg(double ADegrees) { return std::sin(DegreesToRadians(ADegrees)); }
double CosDeg(double ADegrees) { return std::cos(DegreesToRadians(ADegrees)); }
double TanDeg(double ADegrees) { return std::tan(DegreesToRadians(ADegrees)); }

bool InRange(int32_t AValue, int32_t ALow, int32_t AHigh) { return AValue >= ALow && AValue <= AHigh; }

std::string Fixed(double AValue, int ADigits) { return FloatToStrFDot(ffFixed, 15, ADigits, AValue); }

// Halves to even, as the class library rounds.
bool RoundsToZero(double AValue) { return rtl::PascalRound(AValue) == 0; }

// The text is treated as a box W long in the writing direction and S high at right angles to it,
// turned by A about the baseline start. Seen from that start its far corners lie at W * (cos A,
// sin A) and S * (-sin A, cos A), and the shifts below are built from these two. The range tests
// cover 0 to 360 only; the angle is not normalised.
void AdjustHorizontal(TkxHorizontalPosition AHorizPos, TkxVerticalPosition AVertPos, int32_t A,
                      const TkxTextBoxMetrics& M, double& x, double& y) {
  const double W = M.Width, S = M.FontSize;
  const double s = SinDeg(A), c = CosDeg(A);
  const double LPhi = DegreesToRadians(A) + std::atan2(S, W);
  // Half the box's diagonal: the distance from the baseline start to the centre, which lies in
  // direction LPhi. W = 30 and S = 40 give D = 25.
  const double D = std::sqrt(W * W + S * S) / 2;
  switch (AHorizPos) {
    case hpLeft:
      if (InRange(A, 1, 90)) {
        // Up to 90 degrees the upper left corner of the box reaches furthest left, by S * sin A.
        x += S * s;
      } else if (InRange(A, 91, 180)) {
        const double LTan = TanDeg(180 - A), LSin = SinDeg(180 - A);
        // At 180 degrees the tangent and sine are 0, so both divisions are guarded and the shift
        // is just W. Elsewhere the sum equals W * |cos A| + S * sin A: with A = 135, W = 100 and S
        // = 20, t is 80 and x grows by 56.57 + 28.28 = 84.85.
        const double t = LTan > 0 ? W - S / LTan : W;
        x += CosDeg(180 - A) * t + (LSin > 0 ? S / LSin : 0);
      } else if (InRange(A, 181, 270)) {
        x += std::fabs(CosDeg(A - 180)) * W;
      }
      break;
    case hpCenter: x -= D * std::cos(LPhi); break;
    case hpRight:
      if (InRange(A, 0, 90)) x -= std::fabs(c) * W;
      else if (InRange(A, 181, 269)) x -= std::fabs(CosDeg(270 - A)) * S;
      else if (InRange(A, 270, 360)) x -= W * c + CosDeg(A - 270) * S;
      break;
    // Together with the vpCustom case this puts the box's upper left corner, not its baseline
    // start, on the given point. At angle 0 x stays and y drops by S.
    case hpCustom: x += S * s; break;
  }
  switch (AVertPos) {
    case vpTop:
      if (InRange(A, 0, 90)) y -= S * c + W * s;
      else if (InRange(A, 91, 180)) y -= W * s;
      else if (InRange(A, 271, 360)) y += SinDeg(A - 270) * S;
      break;
    case vpMiddle: y -= D * std::sin(LPhi); break;
    case vpBottom:
      if (InRange(A, 0, 90)) y += S;
      else if (InRange(A, 91, 180)) y += SinDeg(A - 90) * S;
      else if (InRange(A, 181, 270)) y += SinDeg(A - 180) * W + CosDeg(A - 180) * S;
      else if (InRange(A, 271, 360)) y += CosDeg(A - 270) * W;
      break;
    case vpCustom: y -= S * c; break;
  }
}

void AdjustVertical(TkxHorizontalPosition AHorizPos, TkxVerticalPosition AVertPos, int32_t A,
                    const TkxTextBoxMetrics& M, double& x, double& y) {
  // The column's length is taken as one font size per character: 5 characters at size 12 give LM =
  // 60. It runs downward from the origin, which when rotated is the direction (sin A, -cos A).
  const double S = M.FontSize, h = M.CellHeight, LM = M.CharCount * S, LHalf = LM / 2;
  const double s = SinDeg(A), c = CosDeg(A);
  switch (AHorizPos) {
    case hpLeft:
      if (InRange(A, 0, 90)) x += S * s;
      else if (InRange(A, 91, 180)) x += h;
      else if (InRange(A, 181, 270)) x += LM * CosDeg(270 - A);
      else if (InRange(A, 271, 360)) x += LM * SinDeg(360 - A);
      break;
    // All four branches work out to x -= LHalf * sin A, written with a different angle in each
    // quadrant. An angle outside 0 to 360 matches none and leaves x alone.
    case hpCenter:
      if (InRange(A, 0, 90)) x -= LHalf * s;
      else if (InRange(A, 91, 180)) x -= LHalf * CosDeg(A - 90);
      else if (InRange(A, 181, 270)) x += LHalf * CosDeg(270 - A);
      else if (InRange(A, 271, 360)) x += LHalf * CosDeg(A - 270);
      break;
    case hpRight:
      if (InRange(A, 1, 90)) x -= LM * s;
      else if (InRange(A, 91, 180)) x -= LM * CosDeg(A - 90);
      else if (InRange(A, 181, 270)) x += h * s;
      else if (InRange(A, 271, 360)) x += -h * c + S * s;
      if (A < 90 || A == 360) x -= h;
      break;
    case hpCustom: x += S * s; break;
  }
  switch (AVertPos) {
    case vpTop:
      if (InRange(A, 0, 90)) y -= h;
      else if (InRange(A, 91, 180)) y -= LM * SinDeg(A - 90) + S * s;
      else if (InRange(A, 181, 270)) y -= LM * CosDeg(A - 180);
      else if (InRange(A, 271, 360)) y -= c * h;
      break;
    // Each branch equals y += LHalf * cos A, which brings the column's midpoint to the anchor.
    // With 4 characters of size 10 at 180 degrees, LHalf is 20 and y falls by 20.
    case vpMiddle:
      if (InRange(A, 0, 90)) y += LHalf * c;
      else if (InRange(A, 91, 180)) y -= LHalf * SinDeg(A - 90);
      else if (InRange(A, 181, 270)) y -= LHalf * SinDeg(270 - A);
      else if (InRange(A, 271, 360)) y += LHalf * SinDeg(A - 270);
      break;
    case vpBottom:
      // An upright column hangs below its origin, so standing it on the bottom edge lifts the
      // origin by the full length at angle 0.
      if (InRange(A, 0, 90)) y += LM * c;
      else if (InRange(A, 91, 180)) y -= c * h;
      else if (InRange(A, 181, 270)) y += h;
      else if (InRange(A, 271, 360)) y += LM * SinDeg(A - 270);
      break;
    case vpCustom: y -= S * c; break;
  }
}

// A text for a literal string: the escapes of the content writer, the code page's "?"
// for characters it cannot hold.
std::string EscapeForLiteral(const std::string& AText) {
  std::string LOut;
  LOut.reserve(AText.size() + 8);
  // A line feed passes through unescaped; horizontal writing splits the text at line feeds before
  // calling this.
  for (char ch : AText) {
    switch (ch) {
      case '\b': LOut += "\\b"; break;
      case '\t': LOut += "\\t"; break;
      case '\f': LOut += "\\f"; break;
      // A bare carriage return inside a PDF literal string would be read as a line feed, so it has
      // to be escaped.
      case '\r': LOut += "\\r"; break;
      // An unbalanced bracket would otherwise end the string early or run it on: "a(b" becomes
      // "a\(b".
      case '(': case ')': case '\\': LOut += '\\'; LOut += ch; break;
      default: LOut += ch;
    }
  }
  return LOut;
}

// Moves to (l, m) and draws to (t, o). B fills and strokes, but a straight line has no area, so
// the stroke and its width are what show.
std::string Segment(double l, double m, double t, double o) {
  return Fixed(l, 3) + " " + Fixed(m, 3) + " m " + Fixed(t, 3) + " " + Fixed(o, 3) + " l B\r";
}

// Line width and colours of underline and strike-out.
std::string LineSettings(double AWidth, const std::string& AColor) {
  // Sets the fill and the stroke colour alike, because B uses both. This also replaces the
  // StrokeColor that was set for the glyph outlines.
  return FloatToStrDot(AWidth) + " w " + AColor + " rg " + AColor + " RG ";
}

double TextWidthPoints(const std::string& AAnsi, const TFont& AFont) {
  return PixelsToPoints(MeasureText(AAnsi, AFont).Width);
}

}  // namespace

// AX and AY are changed in place: they come in as the anchor and go out as the baseline start. Any
// mode other than wmVertical counts as horizontal.
void AdjustWatermarkOrigin(TkxWrtMode AMode, TkxHorizontalPosition AHorizPos, TkxVerticalPosition AVertPos,
                           int32_t AAngle, const TkxTextBoxMetrics& AMetrics, double& AX, double& AY) {
  if (AMode == wmVertical) AdjustVertical(AHorizPos, AVertPos, AAngle, AMetrics, AX, AY);
  else AdjustHorizontal(AHorizPos, AVertPos, AAngle, AMetrics, AX, AY);
}

// ---------------------------------------------------------------- text template

TkxTextWatermarkTemplate::TkxTextWatermarkTemplate() { Font.Charset = ANSI_CHARSET; }

// The origin is passed with AY before AX, and both are already in points, so the unit is not read.
// AContent is overwritten, not appended to.
void TkxTextWatermarkTemplate::WriteContent(const std::string& AFontName, const std::string& AGSName,
                                            std::string& AContent, TkxMeasurementUnit /*AUnit*/, double AY,
                                            double AX) {
  TkxPDFFont LFont(Font, false, false);
  const TkxPDFFontInfo& LInfo = LFont.GetFontInfo();
  const int32_t A = Angle;
  const double s = SinDeg(A), c = CosDeg(A);
  const double S = Font.Size;
  const std::string LAnsi = rtl::WideToAnsi(Text);
  const uint8_t LCharset = Font.Charset;
  // Decides the form of the text: true writes 8-bit literal strings, false writes hexadecimal
  // glyph codes. Codes need TrueType data, so a font without it falls back to literals whatever
  // its charset.
  const bool LLiteral = LCharset == ANSI_CHARSET || LCharset == SYMBOL_CHARSET ||
                        (LCharset == DEFAULT_CHARSET && cSystemCodePage == 1252) || !LFont.IsTrueTypeWithData();
  // Glyph codes are written from the text itself, so the text itself is measured; the
  // 8-bit form would measure "?" for every character outside the code page.
  const TkxTextExtent LExtent = LLiteral ? MeasureText(LAnsi, Font) : MeasureTextW(Text, Font);
  const double W = PixelsToPoints(LExtent.Width);
  const double H = PixelsToPoints(LExtent.Height);
  const std::string LColor = ColorText(Font.Color);

  // Character spacing that spreads the font's own widths over the measured width; the
  // glyphs of a composite font carry the same font's widths, so need none.
  double LSpacing = 0;
  if (LLiteral && !LAnsi.empty()) {
    double LSum = 0;
    for (char ch : LAnsi) LSum += LInfo.WidthOf(static_cast<uint8_t>(ch));
    // Font widths are in thousandths of the font size. With W = 50, LSum = 4000 and S = 12 the
    // font's own width is 48; the 2 points left over 8 characters give a spacing of 0.25. Empty
    // text skips this block and with it a division by zero.
    LSpacing = W - LSum * S / 1000;
    LSpacing = std::fabs(LSpacing) < 0.0001 ? 0 : LSpacing / static_cast<double>(LAnsi.size());
  }

  // The q here and the Q at the end keep the colours, spacing and graphics state set in between
  // from reaching the rest of the page.
  std::string LOut = "q\rBT\r";
  // TL sets the distance that T* moves down between lines, here the font size. The underline of
  // further lines steps by the same S, so the two must change together.
  LOut += Fixed(LSpacing, 8) + " Tc 0 Tw 100 Tz " + std::to_string(Font.Size) + " TL \r";
  LOut += LColor + " rg\r";
  LOut += ColorText(StrokeColor) + " RG\r";
  LOut += std::to_string(static_cast<int>(RenderMode)) + " Tr\r";
  LOut += AFontName + " " + std::to_string(Font.Size) + " Tf\r";

  double x = AX, y = AY;
  AdjustWatermarkOrigin(WritingMode, HorizPos, VertPos, A,
                        TkxTextBoxMetrics{W, H, S, static_cast<int32_t>(Text.size())}, x, y);
  // Anything below 0.1 becomes 0, negative values included. The underline and strike-out start
  // from the clamped values too, so they stay with the text.
  if (x < 0.1) x = 0;
  if (y < 0.1) y = 0;
  // The text matrix turns by the angle and then moves to (x, y). At 90 degrees its first four
  // numbers are 0.0000 1.0000 -1.0000 0.0000.
  LOut += Fixed(c, 4) + " " + Fixed(s, 4) + " " + Fixed(-s, 4) + " " + Fixed(c, 4) + " " + Fixed(x, 3) + " " +
          Fixed(y, 3) + " Tm\r";

  // The graphics state set here stays in force after ET, so it applies to the underline and
  // strike-out as well.
  const std::string LGSLine = AGSName.empty() ? std::string() : " " + AGSName + " gs \r";
  // Td works in the rotated text space and from the start of the current line, so each character
  // of a column lands squarely below the last, whatever the angle.
  const std::string LMoveDown = "0 " + FloatToStrDot(-H) + " Td\r";
  std::vector<std::string> LLines;  // the 8-bit text lines, for the underline
  if (LLiteral) {
    if (WritingMode == wmHorizontal) {
      std::string LEscaped, LLine;
      for (char ch : LAnsi) {
        // Ends the string, shows it, moves to the next line and opens a new string: "AB", line
        // feed, "C" gives "(AB)Tj T* (C) Tj" and two entries in LLines.
        if (ch == '\n') {
          LEscaped += ")Tj T* (";
          LLines.push_back(LLine);
          LLine.clear();
          continue;
        }
        LEscaped += EscapeForLiteral(std::string(1, ch));
        LLine += ch;
      }
      // The last line has no line feed behind it and is stored here; for empty text this is one
      // empty line.
      LLines.push_back(LLine);
      LOut += LGSLine + "(" + LEscaped + ") Tj\r";
    } else {
      for (char ch : LAnsi) LOut += LGSLine + "(" + EscapeForLiteral(std::string(1, ch)) + ") Tj\r" + LMoveDown;
    }
  } else {
    const std::string LCodes = LFont.TextToGlyphCodes(Text, LCharset);
    if (WritingMode == wmHorizontal) {
      LOut += LGSLine + "<" + LCodes + "> Tj\r";
    } else {
      // One glyph is four hex digits, so the codes are cut in fours and a shorter rest is left
      // out.
      for (size_t i = 0; i + 4 <= LCodes.size(); i += 4) LOut += LGSLine + "<" + LCodes.substr(i, 4) + "> Tj\r" + LMoveDown;
    }
  }
  LOut += "\rET\r";

  // A full turn is folded to 0 so that it takes the first branch below.
  const int32_t LLineAngle = A == 360 ? 0 : A;
  const double ls = SinDeg(LLineAngle), lc = CosDeg(LLineAngle);
  const double U = std::fabs(PixelsToPoints(LInfo.UnderlinePosition));
  const double T = PixelsToPoints(LInfo.UnderlineSize);
  double l = x, m = y;
  if (InRange(LLineAngle, 0, 90)) {
    l = x + U * ls;
    m = y - U - T + U * lc;
  } else if (InRange(LLineAngle, 91, 179)) {
    l = x + T * CosDeg(LLineAngle - 90);
    m = y - U + T + U * SinDeg(LLineAngle - 90);
  } else if (InRange(LLineAngle, 180, 270)) {
    l = x - U * CosDeg(270 - LLineAngle);
    m = y + U - T + U * SinDeg(270 - LLineAngle);
  } else if (LLineAngle < 0 || InRange(LLineAngle, 271, 359)) {
    l = x - U * CosDeg(LLineAngle - 270);
    m = y - U * SinDeg(LLineAngle - 270);
  }
  // Segments along the text direction, one cell per character down a vertical column.
  auto ColumnSegments = [&](double ASl, double ASm) {
    double cl = ASl, cm = ASm;
    // Counts over LAnsi but reads Text at the same index, which relies on one byte per UTF-16
    // unit.
    for (size_t i = 0; i < LAnsi.size(); ++i) {
      if (i > 0) {
        // The same step as the "0 -H Td" between the characters, turned into page coordinates. At
        // angle 0 and H = 14 each segment lies 14 lower.
        cl += H * ls;
        cm -= H * lc;
      }
      // Tested after the step, so a space gets no line but still takes up its cell.
      if (Text[i] == u' ') continue;
      const double w = LLiteral ? TextWidthPoints(std::string(1, LAnsi[i]), Font)
                                : PixelsToPoints(MeasureTextW(Text.substr(i, 1), Font).Width);
      LOut += Segment(cl, cm, cl + w * lc, cm + w * ls);
    }
  };
  if (Font.Style.Contains(fsUnderline)) {
    // Path operators are not allowed inside a text object, so the lines are drawn after ET.
    LOut += LineSettings(T, LColor);
    if (WritingMode == wmHorizontal) {
      // Each further line starts one line height further down the rotated text.
      for (size_t k = 0; k < LLines.size(); ++k) {
        const double kl = l + static_cast<double>(k) * S * ls, km = m - static_cast<double>(k) * S * lc;
        const double w = TextWidthPoints(LLines[k], Font);
        LOut += Segment(kl, km, kl + w * lc, km + w * ls);
      }
    } else {
      ColumnSegments(l, m);
    }
  }
  if (Font.Style.Contains(fsStrikeOut)) {
    LOut += LineSettings(T, LColor);
    if (WritingMode == wmHorizontal) {
      const double K = std::fabs(PixelsToPoints(LInfo.StrikeoutPosition));
      const double Z = PixelsToPoints(LInfo.StrikeoutSize);
      // Moves at right angles to the baseline: straight up at angle 0, to the left at 90 degrees.
      const double sl = x - (K + Z) * s, sm = y + (K + Z) * c;
      LOut += Segment(sl, sm, sl + W * c, sm + W * s);
    } else {
      const double LDrop = H / 1.45;
      // Goes up one cell and back down by LDrop, a net H - H / 1.45 above the underline: for H =
      // 14.5 that is 4.5.
      ColumnSegments(l - H * ls + LDrop * ls, m + H * lc - LDrop * lc);
    }
  }
  LOut += "Q\r\n";
  AContent = std::move(LOut);
}

// ---------------------------------------------------------------- processor

TkxWatermarkProcessor::TkxWatermarkProcessor(TkxCustomPDFDocument* ADocument, TkxMeasurementUnit AUnit,
                                             TkxCustomWatermarkTemplate* ATemplate)
    : FDocument(ADocument), FTemplate(ATemplate), FUnit(AUnit) {}

// The box is read as left, bottom, right, top. The text's size plays no part yet; WriteContent
// allows for it later.
void TkxWatermarkProcessor::GetOrigin(const TkxPageBox& ABox, double& AX, double& AY) const {
  const double L = ABox[0], B = ABox[1], R = ABox[2], T = ABox[3];
  // Every placement measures from the box's own corner, so that boxes that do not start
  // at 0,0 get the same placement as those that do.
  switch (FTemplate->HorizPos) {
    case hpLeft: AX = L; break;
    // Half the width is added to the left edge: a box from 10 to 110 gives 60.
    case hpCenter: AX = L + (R - L) / 2; break;
    case hpRight: AX = R; break;
    case hpCustom: AX = UnitToPoints(FUnit, FTemplate->X); break;
  }
  switch (FTemplate->VertPos) {
    case vpTop: AY = T; break;
    case vpMiddle: AY = B + (T - B) / 2; break;
    case vpBottom: AY = B; break;
    case vpCustom:
      AY = UnitToPoints(FUnit, FTemplate->Y);
      if (RoundsToZero(L) && RoundsToZero(B)) AY = (T - B) - AY;
      break;
  }
}

// Adds a record on each call, even for a box already known, so a caller that wants to share a
// stream asks FindBox first.
std::unique_ptr<TkxPDFIndirectObject> TkxWatermarkProcessor::BuildWatermarkStream(const std::string& AFontName,
                                                                                const std::string& AGSName,
                                                                                int32_t AObjectNumber,
                                                                                int32_t ADocumentId,
                                                                                const TkxPageBox& ABox) {
  double x = 0, y = 0;
  GetOrigin(ABox, x, y);
  std::string LContent;
  FTemplate->WriteContent(AFontName, AGSName, LContent, FUnit, y, x);
  auto LDict = std::make_unique<TkxPDFDictObject>();
  // The bytes are stored as they are, with no filter entry, so the length is simply the text's
  // size.
  LDict->AddInteger("/Length", static_cast<int32_t>(LContent.size()));
  auto LData = std::make_unique<rtl::TMemoryStream>();
  LData->WriteBuffer(LContent.data(), static_cast<int64_t>(LContent.size()));
  auto LObject = std::make_unique<TkxPDFIndirectObject>(
      ADocumentId, AObjectNumber, 0, std::make_unique<TkxPDFStreamObject>(std::move(LDict), std::move(LData)));
  LObject->MarkUsed();
  // The processor keeps its own reference while the object itself goes to the caller. Leaving out
  // one of these two pushes would shift every later index.
  FReferences.push_back(std::make_unique<TkxPDFIndirectReference>(ADocumentId, AObjectNumber, 0));
  FBoxes.push_back(ABox);
  return LObject;
}

// Compares exactly, so boxes that differ by a tiny fraction count as different. Of equal entries
// the first is returned.
int32_t TkxWatermarkProcessor::FindBox(const TkxPageBox& ABox) const {
  for (size_t i = 0; i < FBoxes.size(); ++i)
    if (FBoxes[i] == ABox) return static_cast<int32_t>(i);
  return -1;
}

// The reference stays owned by the processor and is valid as long as the processor lives. The -1
// of FindBox raises EInvalidIndex here.
const TkxPDFIndirectReference* TkxWatermarkProcessor::GetReference(int32_t AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FReferences.size())
    throw EInvalidIndex(resstrs::SIndexOutOfBounds);
  return FReferences[static_cast<size_t>(AIndex)].get();
}

}  // namespace legacy
