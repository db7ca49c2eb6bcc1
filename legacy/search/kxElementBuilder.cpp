/*
 * Turns text, line, curve, rectangle and image operators into page elements. Each builder pops its
 * operands in reverse order of writing, fills an element from the parser's state and hands it to
 * Append. Position comes from the surface's world transform, or from TextMatrix for text, while
 * angle and scale come from TransformCopy. The builders also change the parser: text moves
 * TextMatrix, so runs must be built in content order, and lines and curves update Path.
 */
#include "legacy/search/kxElementBuilder.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "legacy/kxUtils.h"
#include "legacy/search/kxContentPath.h"
#include "legacy/search/kxContentStreamParser.h"
#include "legacy/search/kxSearchExtension.h"
#include "platform/rtl/RtlMath.h"

namespace legacy {

namespace {

// Font sizes beyond this are taken as this for the element's font (the size is an integer).
constexpr double cMaxElementFontSize = 1e6;

// The numbers of a TJ array before its first character (after empty strings too): they
// move the start of the run, in thousandths of the text size.
double LeadingTJNumbers(std::string_view AToken) {
  // The scan starts after the '[' and stops at the first string that is not empty. "[-250 () 50
  // (A) 30]" gives -200: the 30 comes after a character and belongs to the run itself.
  double sum = 0;
  size_t pos = 1;
  while (pos < AToken.size()) {
    const char c = AToken[pos];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0') {
      ++pos;
    } else if (AToken.substr(pos, 2) == "()" || AToken.substr(pos, 2) == "<>") {
      pos += 2;
    } else if (c == '(' || c == '<' || c == ']') {
      break;
    } else {
      // The first character is known not to be a delimiter, so end moves at least one place and
      // the outer loop cannot stall. Text that is no finite number is passed over and adds
      // nothing.
      size_t end = pos;
      while (end < AToken.size() && AToken[end] != ' ' && AToken[end] != '(' && AToken[end] != '<' && AToken[end] != ']')
        ++end;
      double value = 0;
      if (TryStrToFloatDot(AToken.substr(pos, end - pos), value) && std::isfinite(value)) sum += value;
      pos = end;
    }
  }
  return sum;
}

TColor SystemColor(TkxARGB AColor) { return static_cast<TColor>(ARGBToSystemColor(AColor)); }

// Page number, position (the world transform's translation) and the decomposition of
// the parser's current transformation.
void Place(TkxPDFContentStreamParser& AParser, TkxPDFPageElement& AElement) {
  const QTransform& world = AParser.Surface().GetTransform();
  AElement.PageNumber = AParser.PageNumber;
  AElement.X = world.dx();
  AElement.Y = world.dy();
  const TkxMatrix6& m = AParser.TransformCopy;
  const TkxDecomposedMatrix d = DecomposeMatrix(m.M11, m.M12, m.M21, m.M22);
  AElement.Angle = d.Angle;
  AElement.ScaleX = d.ScaleX;
  AElement.ScaleY = d.ScaleY;
}

// Page number, position (the text position's translation) and the decomposition of the
// parser's current transformation, for a text element.
void PlaceText(TkxPDFContentStreamParser& AParser, const QTransform& AOrigin, TkxPDFPageElement& AElement) {
  Place(AParser, AElement);
  AElement.X = AOrigin.dx();
  AElement.Y = AOrigin.dy();
}

void Colors(const TkxPDFContentStreamParser& AParser, TkxPDFPatternElement& AElement) {
  AElement.StrokeColor = SystemColor(AParser.StrokePen.Color);
  AElement.FillColor = SystemColor(AParser.FillBrush);
  AElement.ZeroLineWidth = AParser.LineWidth == 0;
}

template <class T>
void Append(TkxPDFContentStreamParser& AParser, std::unique_ptr<T> AElement) {
  // Without a list the element is destroyed here, but the operands stay popped and the builder's
  // changes to the parser remain.
  if (AParser.Elements) AParser.Elements->Add(std::move(AElement));
}

}  // namespace

bool ItemHasBitmap(const TkxPDFImageItem& AItem) { return !AItem.Bitmap.isNull() || !AItem.JPEGData.empty(); }

void BuildTextElement(TkxPDFContentStreamParser& AParser, TkxSearchExtension& AExtension, TkxContentOp AOp) {
  // A copy, because PopOperand returns a reference and more operands may be popped while the token
  // is still needed.
  const std::string token = AParser.PopOperand();
  // ac lies above aw on the stack, so the character spacing has to be popped first.
  if (AOp == TkxContentOp::opNextLineShowTextSpaced) {
    // aw ac (string) ": both spacings stay set, as for Tw and Tc.
    AParser.CharSpacing = AParser.PopNumber();
    AParser.WordSpacing = AParser.PopNumber();
  }
  // ' and " start a new line; left out, every such line would share the first one's place.
  if (AOp == TkxContentOp::opNextLineShowText || AOp == TkxContentOp::opNextLineShowTextSpaced) AParser.NextLine();

  // Cleared for each run, since a token that is no string skips DecodeText and would otherwise
  // keep the flag of the run before.
  AParser.DifferencesInEffect = false;
  rtl::WideString text;
  if (!token.empty() && (token[0] == '[' || token[0] == '(' || token[0] == '<'))
    text = AExtension.DecodeText(AParser, token);

  // The run starts where the text shown on its line so far ends, moved by the numbers
  // that open a TJ array.
  if (AOp == TkxContentOp::opShowTextArray && !token.empty() && token[0] == '[') {
    // A positive TJ number moves against the writing direction, hence the minus. A lead of -250 at
    // size 12 gives 250 / 1000 × 12 = 3. The size was made positive by Tf, so NegativeFontSize has
    // to bring its sign back.
    const double lead = -LeadingTJNumbers(token) / 1000.0 * (AParser.NegativeFontSize ? -1 : 1) * AParser.Font.EmSize;
    // The shift is prepended, so it is measured in text space: under a text matrix that scales by
    // 2, a lead of 3 moves the origin by 6.
    if (lead != 0 && std::isfinite(lead)) AParser.TextMatrix = QTransform::fromTranslate(lead, 0) * AParser.TextMatrix;
  }
  // Taken after the line move and the leading shift but before the advance at the end, so it marks
  // where this run starts.
  const QTransform origin = AParser.TextMatrix;
  auto e = std::make_unique<TkxPDFTextElement>();
  PlaceText(AParser, origin, *e);
  // These values describe the text matrix; Angle, ScaleX and ScaleY, set by PlaceText, describe
  // TransformCopy.
  const TkxDecomposedMatrix w = DecomposeMatrix(origin.m11(), origin.m12(), origin.m21(), origin.m22());
  e->WorldAngle = w.Angle;
  e->WorldScaleX = w.ScaleX;
  e->WorldScaleY = w.ScaleY;
  e->WorldTransform = origin;
  e->CTM = SixToMatrix(AParser.TransformCopy);
  e->FontResourceName = AParser.FontResourceName;
  e->Text = text;
  e->RawText = text;
  e->CharCount = static_cast<int32_t>(e->RawText.size());
  e->TJAdjustments = AParser.TJAdjustments;
  e->CharSpacing = AParser.CharSpacing;
  e->WordSpacing = AParser.WordSpacing;
  e->Color = SystemColor(AParser.FillBrush);
  e->Font.Name = AParser.Font.Family;
  const double size = std::fabs(AParser.Font.EmSize);
  // The limit keeps the rounded value within int32_t, and a size that is not finite becomes 0.
  // FontSize below keeps the size unrounded and without the limit.
  e->Font.Size = static_cast<int32_t>(rtl::PascalRound(std::isfinite(size) ? std::min(size, cMaxElementFontSize) : 0.0));
  e->Font.Color = e->Color;
  if (AParser.FontBold) e->Font.Style.Include(fsBold);
  if (AParser.FontItalic) e->Font.Style.Include(fsItalic);
  // Widths are asked for only where glyphs may be spaced apart: in a TJ array or with a nonzero
  // character or word spacing.
  const bool spaced = AOp == TkxContentOp::opShowTextArray || AParser.CharSpacing != 0 || AParser.WordSpacing != 0;
  e->UseWidths = spaced && AExtension.ElementGlyphWidths(AParser);
  bool oneByteCodes = true;
  std::vector<int32_t> widths = AExtension.ShownCharWidths(AParser, text, oneByteCodes);
  // Has to come before widths is moved into the element, which leaves the vector without its
  // values.
  const double advance = TkxSearchExtension::TextAdvance(AParser, text, widths, oneByteCodes);
  e->FontSize = size;
  // All zero: the font gave no widths.
  if (std::any_of(widths.begin(), widths.end(), [](int32_t AWidth) { return AWidth != 0; }))
    e->CharWidths = std::move(widths);
  e->ParseSerial = AExtension.ParseSerial(AParser);
  Append(AParser, std::move(e));

  // The next string on this line starts where this one ends. An advance that is not finite is
  // dropped, because it would spoil the position of every later run on the line.
  if (std::isfinite(advance)) AParser.TextMatrix = QTransform::fromTranslate(advance, 0) * AParser.TextMatrix;
}

void BuildLineElement(TkxPDFContentStreamParser& AParser) {
  const double y = AParser.PopNumber(), x = AParser.PopNumber();
  // Path points have y negated, so "10 20 l" stores (10, -20). The element itself gets no end
  // point.
  AParser.Path.LastPoint = QPointF(x, -y);
  auto e = std::make_unique<TkxPDFLineElement>();
  Place(AParser, *e);
  e->Stroked = true;
  e->Filled = false;
  e->LineWidth = AParser.LineWidth;
  Append(AParser, std::move(e));
}

void BuildCurveElement(TkxPDFContentStreamParser& AParser, TkxContentOp AOp) {
  const double y3 = AParser.PopNumber(), x3 = AParser.PopNumber();
  const double y2 = AParser.PopNumber(), x2 = AParser.PopNumber();
  const bool initial = AOp == TkxContentOp::opCurveToInitial;
  double x1 = 0, y1 = 0;
  // v has four operands, c has six; popping two more for v would take operands that are not its
  // own.
  if (!initial) {
    y1 = AParser.PopNumber();
    x1 = AParser.PopNumber();
  }
  auto e = std::make_unique<TkxPDFCurveElement>();
  const QPointF start = AParser.Path.SegmentStart();
  AParser.Path.PathOpen = true;
  const TkxPointD s{start.x(), start.y()};
  // For v the start point doubles as the first control point. From (0, 0), "10 20 30 40 v" gives
  // (0, 0), (0, 0), (10, -20), (30, -40).
  e->Points = {s, initial ? s : TkxPointD{x1, -y1}, TkxPointD{x2, -y2}, TkxPointD{x3, -y3}};
  Place(AParser, *e);
  e->LineWidth = AParser.LineWidth;
  Colors(AParser, *e);
  e->X2 = x3;
  e->Y2 = -y3;
  // Only v takes these flags from the path state; for c they keep the element's defaults.
  if (initial) {
    e->Stroked = AParser.Path.PathClosed;
    e->Filled = AParser.Path.FilledAndStroked;
  }
  Append(AParser, std::move(e));
}

void BuildRectangleElement(TkxPDFContentStreamParser& AParser) {
  const double h = AParser.PopNumber(), w = AParser.PopNumber(), y = AParser.PopNumber(), x = AParser.PopNumber();
  const TkxNormalRect r = NormaliseRectangle(x, y, w, h);
  auto e = std::make_unique<TkxPDFRectangleElement>();
  Place(AParser, *e);
  // X2 and Y2 hold the left and top edges here, whereas in a curve element they hold the end
  // point.
  e->X2 = r.Left;
  e->Y2 = r.Top;
  e->Stroked = true;
  e->Filled = AParser.Path.FilledAndStroked;
  e->LineWidth = AParser.LineWidth;
  Colors(AParser, *e);
  Append(AParser, std::move(e));
}

void BuildImageElement(TkxPDFContentStreamParser& AParser, std::unique_ptr<TkxPDFImageItem> AItem) {
  if (!AItem) return;
  auto e = std::make_unique<TkxPDFImageElement>();
  // An item without bitmap or JPEG data still yields an element, but one with no item, page number
  // or position; the item is freed on return.
  if (ItemHasBitmap(*AItem)) {
    // Read before Add, so the count is the index the new item is about to get.
    e->ItemIndex = e->Items->Count();
    e->Items->Add(std::move(AItem));
    Place(AParser, *e);
    // Images store the vertical scale with its sign reversed, unlike the other elements: 50
    // becomes -50.
    e->ScaleY = -e->ScaleY;
  }
  Append(AParser, std::move(e));
}

}  // namespace legacy
