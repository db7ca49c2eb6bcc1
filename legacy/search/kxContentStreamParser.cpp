/*
 * Runs the operators of a page's or form's content stream against a drawing surface. The two parse
 * methods set up the world transform and then dispatch: tokens that are not operators pile up as
 * operands, and operators take theirs from that stack, last one first. Three transforms work
 * together: the surface's world transform, TransformCopy, which is the base without text moves or
 * horizontal scaling, and TextMatrix, where the next text is drawn. WorldEstablished decides
 * whether a content matrix replaces the world transform or is prepended to it. An extension, when
 * set, decodes strings and can take over text, path and XObject operators.
 */
#include "legacy/search/kxContentStreamParser.h"

#include <charconv>
#include <cmath>

#include "legacy/kxCstPDFDoc.h"
#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "legacy/kxUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace legacy {

namespace {

// Surface settings of a page parse, in the drawing library's numbering.
constexpr int32_t cSmoothingAntiAlias = 4;
constexpr int32_t cPageUnitPoint = 3;
constexpr int32_t cTextContrast = 4;
constexpr int32_t cPixelOffsetHalf = 4;
constexpr int32_t cTextHintAntiAlias = 4;
// Advance of a glyph whose width is 0, in thousandths of the text size.
constexpr int32_t cZeroWidthFallback = 744;

// The content matrix (a, b, c, d, e, f) in the flipped space.
QTransform Flipped(double a, double b, double c, double d, double e, double f) {
  // Both sides of the mapping have y negated, so b, c and f change sign while a, d and e keep
  // theirs. A translation of (5, 10) becomes (5, -10), and two negations cancel in the c term: -c
  // times -y is again c times y.
  return QTransform(a, -b, -c, d, e, -f);
}

// The code-page byte of one character; only characters outside Latin-1's shared range
// need the conversion table.
uint8_t AnsiByteOf(char16_t AChar) {
  // The range 0x80 to 0x9F is left to the table because Windows code pages put printable
  // characters there, where Latin-1 has control codes. A character that converts to nothing yields
  // 0.
  if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF)) return static_cast<uint8_t>(AChar);
  const std::string b = rtl::WideToAnsi(std::u16string_view(&AChar, 1));
  return b.empty() ? 0 : static_cast<uint8_t>(b[0]);
}

// Reads from the start wherever the stream stood. A size of zero or less gives an empty string
// without a read, so the parse then finds no tokens.
std::string ReadAll(rtl::TStream& AStream) {
  AStream.SetPosition(0);
  const int64_t size = AStream.GetSize();
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!bytes.empty()) AStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

}  // namespace

TkxPDFContentStreamParser::TkxPDFContentStreamParser() = default;

TkxPDFContentStreamParser::TkxPDFContentStreamParser(rtl::TStream& AStream) : ElementsDisabled(false) {
  FTokens.SetContent(ReadAll(AStream));
}

// Takes over the bytes instead of copying them from a stream, and clears ElementsDisabled as the
// stream constructor does; while that flag is set, ElementMode refuses every operator.
std::unique_ptr<TkxPDFContentStreamParser> TkxPDFContentStreamParser::CreateFromBytes(std::string AContent) {
  auto parser = std::make_unique<TkxPDFContentStreamParser>();
  parser->ElementsDisabled = false;
  parser->FTokens.SetContent(std::move(AContent));
  return parser;
}

// ---------------------------------------------------------------- operands

double TkxPDFContentStreamParser::PopNumber() { return StrToFloatDot(PopOperand()); }

// The whole token must be an integer that fits 32 bits. from_chars accepts no leading plus, so it
// is cut off first: "+3" gives 3. An empty token, "1.5" or an overflow raises EConvertError, which
// quotes the token as it was read.
int32_t TkxPDFContentStreamParser::PopInteger() {
  const std::string& token = PopOperand();
  std::string_view text = token;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
    throw rtl::EConvertError(rtl::FormatMessage(resstrs::SInvalidIntegerValue, {token}));
  return value;
}

// For operators whose operands are not used: they still have to leave the stack, or the next
// operator would find them below its own.
void TkxPDFContentStreamParser::PopOperands(int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) PopOperand();
}

// The image dictionary's keys and values were pushed as ordinary operands before ID was reached.
// None of them is used, so they are dropped here and do not reach the operator that follows the
// image.
void TkxPDFContentStreamParser::SkipInlineImage() {
  ClearOperands();
  FTokens.SkipInlineImage();
  ClearOperands();
}

// ---------------------------------------------------------------- the parses

void TkxPDFContentStreamParser::Preamble() {
  // Both parses run this before they place their transform, so it leaves the world transform alone
  // and sets just the path flags, the surface settings and the pen's starting width.
  Path.PathOpen = false;
  Path.PathClosed = false;
  TkxDrawingSurface& s = Surface();
  s.SmoothingMode = cSmoothingAntiAlias;
  s.PageUnit = cPageUnitPoint;
  s.TextContrast = cTextContrast;
  s.PixelOffsetMode = cPixelOffsetHalf;
  StrokePen.Width = 1.0f;
}

// The kinds are tested in sequence and build on each other: the image offset is added to the text
// and path transform when both are asked for, while widgets start again from a reset transform.
void TkxPDFContentStreamParser::SetPageTransform(uint8_t AKinds) {
  TkxDrawingSurface& s = Surface();
  // WorldEstablished is not set here, unlike in the two branches below. The first cm or Tm may
  // therefore replace this transform, since ContentMatrix folds the page setup or page height into
  // the matrix it returns for that case.
  if (AKinds & (cElementText | cElementPaths)) {
    s.SetTransform(HasPageSetup ? PageSetup : QTransform::fromTranslate(0, PageHeight));
    TransformCopy = MatrixToSix(s.GetTransform());
  }
  if (AKinds & cElementImages) {
    s.TranslateTransform(FormMatrix.Dx, -static_cast<double>(FormMatrix.Dy));
    TransformCopy = MatrixToSix(s.GetTransform());
    WorldEstablished = true;
  }
  if (AKinds & cElementWidgets) {
    double x1 = WidgetRect[0], y1 = WidgetRect[1], x2 = WidgetRect[2], y2 = WidgetRect[3];
    // Puts the rectangle's corners in order, so that (x1, y2) is the lower left one whichever two
    // corners were given. With the rectangle 100 200 50 150 and a page height of 800, x1 is 50 and
    // y2 is 150, negated to -150, and the origin lands at (50, 650).
    if (y1 < y2) std::swap(y1, y2);
    if (x1 > x2) std::swap(x1, x2);
    y2 = -y2;
    s.ResetTransform();
    s.SetTransform(QTransform::fromTranslate(0, PageHeight));
    s.TranslateTransform(x1, y2);
    if (HasAppearanceMatrix) {
      const TkxMatrix6& m = AppearanceMatrix;
      s.MultiplyTransform(Flipped(m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy));
      // The matrix is used up by one parse; a later widget has to supply its own.
      HasAppearanceMatrix = false;
    }
    TransformCopy = MatrixToSix(s.GetTransform());
    WorldEstablished = true;
  }
}

void TkxPDFContentStreamParser::ParsePageContent(TkxCustomPDFDocument* ADocument, uint8_t AKinds,
                                                 TkxPDFPageElementList* AElements) {
  Document = ADocument;
  ElementKinds = AKinds;
  Elements = AElements;
  Preamble();
  if (FExtension) {
    // The font dictionary may live in these two pointers and not in the document, so they must
    // outlast the LoadPageFonts call. The dictionary passed is null when the page, its resources
    // or its fonts can't be resolved.
    std::unique_ptr<TkxPDFObject> ownedResources, ownedFonts;
    FExtension->LoadPageFonts(*this, PageResource("/Font", ownedResources, ownedFonts));
  }
  SetPageTransform(AKinds);
  Dispatch(true);
  if (FExtension) FExtension->EndParse(*this);
}

// Builds on the transform the surface already has, so the caller positions the surface first.
// Because WorldEstablished is set before dispatching, a cm inside the form multiplies that
// placement instead of discarding it. Dispatching with false keeps element mode off unless
// ElementsInForm is set.
void TkxPDFContentStreamParser::ParseFormContent(TkxCustomPDFDocument* ADocument) {
  Document = ADocument;
  Preamble();
  // The whole /Matrix: scaled and rotated forms put their content where it shows. A zero
  // linear part (a form without /Matrix) leaves the translation alone.
  const TkxMatrix6& m = FormMatrix;
  if (m.M11 == 0 && m.M12 == 0 && m.M21 == 0 && m.M22 == 0)
    Surface().TranslateTransform(m.Dx, -static_cast<double>(m.Dy));
  else
    Surface().MultiplyTransform(Flipped(m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy));
  TransformCopy = MatrixToSix(Surface().GetTransform());
  WorldEstablished = true;
  Dispatch(false);
  if (FExtension) FExtension->EndParse(*this);
}

// Looks a category such as "/Font" up in the page's resources. PageNumber counts from 1, the page
// list from 0. Null comes back for a page number out of range, a page without a dictionary or a
// missing entry. The result may belong to either owner argument, so the caller keeps both alive as
// long as it uses the dictionary.
TkxPDFDictObject* TkxPDFContentStreamParser::PageResource(std::string_view AKey,
                                                         std::unique_ptr<TkxPDFObject>& AOwnedResources,
                                                         std::unique_ptr<TkxPDFObject>& AOwned) {
  if (!Document || PageNumber < 1 || PageNumber > Document->GetPageCount()) return nullptr;
  TkxPDFIndirectObject* page = Document->Pages[static_cast<size_t>(PageNumber - 1)];
  auto* pageDict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
  if (!pageDict) return nullptr;
  TkxPDFDictObject* resources = Document->ResolveDictObj(pageDict->GetValue("/Resources"), false, AOwnedResources);
  if (!resources) return nullptr;
  return Document->ResolveDictObj(resources->GetValue(AKey), false, AOwned);
}

// Operands are pushed until an operator arrives, and an unknown word counts as an operand too. It
// stays on the stack until an operator pops it or clears the stack.
void TkxPDFContentStreamParser::Dispatch(bool APageLoop) {
  while (!FTokens.AtEnd()) {
    const std::string& token = FTokens.ReadToken();
    if (token.empty()) continue;  // only trailing whitespace was left
    TkxContentOp op = LookupContentOperator(token);
    if (op == TkxContentOp::opFillCompat && !APageLoop) op = TkxContentOp::opNone;
    // An inline image's last dictionary value may be an array, which the tokenizer
    // glues to the "ID" after it; the data must still be skipped, not read as operators.
    if (op == TkxContentOp::opNone && token.front() == '[' && token.ends_with("]ID")) op = TkxContentOp::opInlineImageData;
    if (op == TkxContentOp::opNone)
      PushOperand(token);
    else
      RunOperator(op, APageLoop);
  }
}

// Operators with no case here fall through to PathOperator, whose result is not needed. Operands
// are popped in the reverse of their written order, so the order of the pops within a case must
// not change.
void TkxPDFContentStreamParser::RunOperator(TkxContentOp AOp, bool APageLoop) {
  using enum TkxContentOp;
  switch (AOp) {
    case opFillGray: SetGray(true); return;
    case opStrokeGray: SetGray(false); return;
    case opSave: SaveState(); return;
    case opRestore: RestoreState(); return;
    case opTextMatrix: SetTextMatrix(); return;
    case opConcat: ConcatMatrix(); return;
    case opBeginText: BeginText(); return;
    case opEndText: EndText(); return;
    case opRenderMode: RenderingMode = PopInteger(); return;
    case opFillRGB: SetRGB(true); return;
    case opStrokeRGB: SetRGB(false); return;
    case opStrokeCMYK: SetCMYK(false); return;
    case opFillCMYK: SetCMYK(true); return;
    case opMoveTextLeading: MoveText(true); return;
    case opMoveText: MoveText(false); return;
    case opLeading: Leading = PopNumber(); return;
    case opNextLine: NextLine(); return;
    case opCharSpacing: CharSpacing = PopNumber(); return;
    case opWordSpacing: WordSpacing = PopNumber(); return;
    case opTextRise: TextRise = PopNumber(); return;
    case opHorizontalScale: SetHorizontalScale(); return;
    case opExtGState: ApplyExtGState(); return;
    case opLineWidth: LineWidth = ToFloat32(PopNumber()); StrokePen.Width = LineWidth; return;
    case opMiterLimit: StrokePen.MiterLimit = ToFloat32(PopNumber()); return;
    case opLineJoin:
      // A value outside 0 to 2 leaves the join as it was; a token that is not a whole number
      // raises in PopInteger.
      switch (PopInteger()) {
        case 0: StrokePen.Join = TkxLineJoin::ljMiter; break;
        case 1: StrokePen.Join = TkxLineJoin::ljRound; break;
        case 2: StrokePen.Join = TkxLineJoin::ljBevel; break;
        default: break;
      }
      return;
    case opLineCap:
      switch (PopInteger()) {
        case 0: StrokePen.Cap = TkxLineCap::lcFlat; break;
        case 1: StrokePen.Cap = TkxLineCap::lcRound; break;
        default: break;
      }
      return;
    case opFont: {
      // The size is written after the name and so is popped first. A negative size is split into a
      // flag and its magnitude: "/F1 -12 Tf" gives an EmSize of 12 with NegativeFontSize set. The
      // extension is called last, when name and size are already in place.
      double size = PopNumber();
      NegativeFontSize = size < 0;
      if (NegativeFontSize) size = -size;
      FontResourceName = PopOperand();
      Font.EmSize = size;
      if (FExtension) FExtension->SelectFont(*this, FontResourceName, size);
      return;
    }
    case opShowText:
    case opShowTextArray:
    case opNextLineShowText:
    case opNextLineShowTextSpaced:
      // FExtension needs no test of its own here, as ElementMode returns false without one. When
      // the extension declines by returning false, the text is shown the ordinary way.
      if (ElementMode(AOp, APageLoop) && FExtension->HandleOperator(*this, AOp, APageLoop)) return;
      ShowText(AOp);
      return;
    case opInlineImageData: SkipInlineImage(); return;
    case opIgnored: ClearOperands(); return;
    case opGlyphWidth: PopOperands(2); return;
    case opGlyphWidthBox: PopOperands(6); return;
    case opShading: PopOperands(1); return;
    case opFlatness: PopOperands(1); return;
    case opDash: Path.DashText = PopOperand(); return;
    case opFillColorSpace: SetColorSpace(true); return;
    case opStrokeColorSpace: SetColorSpace(false); return;
    case opFillColor: SetSpaceColor(true, false); return;
    case opFillColorN: SetSpaceColor(true, true); return;
    case opStrokeColor: SetSpaceColor(false, false); return;
    case opStrokeColorN: SetSpaceColor(false, true); return;
    case opXObject:
      // Drawing and image elements of XObjects come with the XObject unit.
      if (FExtension && FExtension->HandleOperator(*this, AOp, APageLoop)) return;
      PopOperands(1);
      return;
    default: break;
  }
  PathOperator(AOp, APageLoop);
}

// Element mode: the page loop, elements enabled, the operator's kind requested, and an
// element builder present.
bool TkxPDFContentStreamParser::ElementMode(TkxContentOp AOp, bool APageLoop) const {
  using enum TkxContentOp;
  // Outside the page loop, elements are built only with ElementsInForm set. Operators not listed
  // below are never offered to the extension by way of this test; XObjects reach it directly from
  // RunOperator.
  if ((!APageLoop && !ElementsInForm) || ElementsDisabled || !FExtension) return false;
  switch (AOp) {
    case opShowText: case opShowTextArray: case opNextLineShowText: case opNextLineShowTextSpaced:
      return (ElementKinds & (cElementText | cElementWidgets)) != 0;
    case opLineTo: case opCurveTo: case opCurveToInitial:
      return (ElementKinds & cElementPaths) != 0;
    case opRectangle:
      return (ElementKinds & (cElementPaths | cElementWidgets)) != 0;
    default:
      return false;
  }
}

bool TkxPDFContentStreamParser::PathOperator(TkxContentOp AOp, bool APageLoop) {
  using enum TkxContentOp;
  // The extension is asked before any operand is popped, so it finds the full stack, and after a
  // refusal the switch below still has its operands.
  if (ElementMode(AOp, APageLoop) && FExtension->HandleOperator(*this, AOp, APageLoop)) return true;
  switch (AOp) {
    case opMoveTo: {
      // The declarators are evaluated left to right, which makes y, the last operand written, come
      // off the stack first. Passing the pops straight to MoveTo would leave their order
      // unspecified. The other segment operators rely on the same rule.
      const double y = PopNumber(), x = PopNumber();
      Path.MoveTo(x, y);
      return true;
    }
    case opLineTo: {
      const double y = PopNumber(), x = PopNumber();
      Path.LineTo(x, y);
      return true;
    }
    case opCurveTo: {
      const double y3 = PopNumber(), x3 = PopNumber(), y2 = PopNumber(), x2 = PopNumber();
      const double y1 = PopNumber(), x1 = PopNumber();
      Path.CurveTo(x1, y1, x2, y2, x3, y3);
      return true;
    }
    case opCurveToInitial: {
      const double y3 = PopNumber(), x3 = PopNumber(), y2 = PopNumber(), x2 = PopNumber();
      Path.CurveToInitial(x2, y2, x3, y3);
      return true;
    }
    case opCurveToFinal: {
      const double y3 = PopNumber(), x3 = PopNumber(), y1 = PopNumber(), x1 = PopNumber();
      Path.CurveToFinal(x1, y1, x3, y3);
      ClearOperands();
      return true;
    }
    case opRectangle: {
      const double h = PopNumber(), w = PopNumber(), y = PopNumber(), x = PopNumber();
      Path.Rectangle(x, y, w, h);
      return true;
    }
    case opClosePath: Path.ClosePath(); return true;
    case opClip: Path.ClipNonZero = true; return true;
    case opClipEvenOdd: Path.ClipEvenOdd = true; return true;
    case opEndPath: EndPath(); return true;
    case opFill: case opFillCompat: case opFillEvenOdd: case opStroke: case opCloseStroke: case opFillStroke:
    case opFillStrokeEvenOdd: case opCloseFillStroke: case opCloseFillStrokeEvenOdd:
      PaintPath(AOp);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- state

void TkxPDFContentStreamParser::SaveState() {
  ClearOperands();
  // Past the depth limit a q is only counted, which bounds the memory that nested saves can take.
  // RestoreState uses up the count first, so the Q operators still pair with the right q; changes
  // made at an uncounted level last until a stored state is restored.
  if (static_cast<int32_t>(FStates.size()) >= cMaxGraphicsStateDepth) {
    ++FSkippedSaves;
  } else {
    TkxGraphicalState st;
    st.SurfaceState = Surface().Save();
    st.Pen = StrokePen;
    st.Brush = FillBrush;
    st.Font = Font;
    st.CharSpacing = CharSpacing;
    st.WordSpacing = WordSpacing;
    st.Leading = Leading;
    st.TextRise = TextRise;
    st.Transform = TransformCopy;
    st.FillAlpha = FillAlpha;
    st.StrokeAlpha = StrokeAlpha;
    FStates.push_back(std::move(st));
    // FScaleInWorld goes with the surface state just saved, since that transform already holds
    // this much scaling. The two stacks are pushed and popped together and must stay equally long.
    FSavedScales.push_back({HorizontalScale, FScaleInWorld});
  }
  FillAlpha = 1.0;
  StrokeAlpha = 1.0;
}

void TkxPDFContentStreamParser::RestoreState() {
  ClearOperands();
  if (FSkippedSaves > 0) {
    --FSkippedSaves;
    return;
  }
  // An unmatched Q is common in damaged content; it restores nothing.
  if (FStates.empty()) return;
  // This is a reference into the stack, and pen and font are moved out of it, so the entry may be
  // popped only after the last field has been read.
  TkxGraphicalState& st = FStates.back();
  Surface().Restore(st.SurfaceState);
  StrokePen = std::move(st.Pen);
  FillBrush = st.Brush;
  Font = std::move(st.Font);
  TransformCopy = st.Transform;
  CharSpacing = st.CharSpacing;
  WordSpacing = st.WordSpacing;
  Leading = st.Leading;
  TextRise = st.TextRise;
  FillAlpha = st.FillAlpha;
  StrokeAlpha = st.StrokeAlpha;
  FStates.pop_back();
  if (!FSavedScales.empty()) {
    HorizontalScale = FSavedScales.back().first;
    FScaleInWorld = FSavedScales.back().second;
    FSavedScales.pop_back();
  }
}

// Pops f … a; the world transform when replacing (no page setup or cm yet), or the
// matrix to prepend.
QTransform TkxPDFContentStreamParser::ContentMatrix(bool AReplace) {
  // Separate declarations fix the order of the pops: f was written last and comes off first.
  const double f = PopNumber(), e = PopNumber(), d = PopNumber();
  const double c = PopNumber(), b = PopNumber(), a = PopNumber();
  // With Qt's row vectors the left factor applies first, so content goes through its own matrix
  // and then through the page setup. The line below does the same for a plain page: "1 0 0 1 72
  // 700" at a page height of 792 gives the offset (72, 92).
  if (AReplace && HasPageSetup) return Flipped(a, b, c, d, e, f) * PageSetup;
  return AReplace ? QTransform(a, -b, -c, d, e, PageHeight - f) : Flipped(a, b, c, d, e, f);
}

void TkxPDFContentStreamParser::ConcatMatrix() {
  const bool replace = !WorldEstablished;
  const QTransform m = ContentMatrix(replace);
  ClearOperands();
  TkxDrawingSurface& s = Surface();
  // The horizontal scaling is the innermost factor of the world transform. It has to come out
  // before the matrix is prepended, or the matrix would act inside the scaling, and TransformCopy
  // would record it as part of the base. HorizontalScale itself is kept, so the next BT or Tm puts
  // the scaling back.
  UnbakeHorizontalScale();
  if (replace)
    s.SetTransform(m);
  else
    s.MultiplyTransform(m);
  TextMatrix = s.GetTransform();
  TransformCopy = MatrixToSix(s.GetTransform());
  WorldEstablished = true;
}

void TkxPDFContentStreamParser::BeginText() {
  // Saved so that EndText can undo what the text object does to the surface. The scaling is
  // applied after the save, and TransformCopy does not take it in.
  FTextObjectState = Surface().Save();
  BakeHorizontalScale();
  // A text object starts at the origin of the current transformation.
  TextMatrix = Surface().GetTransform();
  FTokens.InTextObject = true;
}

void TkxPDFContentStreamParser::EndText() {
  TkxDrawingSurface& s = Surface();
  // Zero means that no text object is open, so an ET without a BT, or a second one, restores
  // nothing. The transform is then rebuilt from TransformCopy in either case, which drops text
  // moves and scaling; FScaleInWorld goes back to 1 to match.
  if (FTextObjectState != 0) s.Restore(FTextObjectState);
  FTextObjectState = 0;
  s.SetTransform(SixToMatrix(TransformCopy));
  FScaleInWorld = 1.0;
  TextMatrix = s.GetTransform();
  FTokens.InTextObject = false;
}

// Each Tm starts over from the base transform, so two in a row do not add up. For that reason
// neither TransformCopy nor WorldEstablished changes here: in the replacing case a second Tm
// replaces again.
void TkxPDFContentStreamParser::SetTextMatrix() {
  const bool replace = !WorldEstablished;
  const QTransform m = ContentMatrix(replace);
  TkxDrawingSurface& s = Surface();
  if (replace) {
    s.SetTransform(m);
  } else {
    s.SetTransform(SixToMatrix(TransformCopy));
    s.MultiplyTransform(m);
  }
  // The transform just set carries no horizontal scaling, so the record is reset first; otherwise
  // the bake would apply just the ratio to the former scale, or nothing at all.
  FScaleInWorld = 1.0;
  BakeHorizontalScale();
  TextMatrix = s.GetTransform();
}

// Moves from the start of the current line, not from the end of the shown text, because ShowText
// puts the world transform back after drawing. In the flipped space down is positive: "0 -12 TD"
// sets Leading to 12 and moves by +12. With a scaling of 0.5, a tx of 10 is passed as 20 and comes
// out as 10.
void TkxPDFContentStreamParser::MoveText(bool ASetLeading) {
  const double ty = PopNumber();
  const double tx = PopNumber();
  if (ASetLeading) Leading = -ty;
  // The line moves in unscaled text space: the scaling of Tz, held in the world
  // transform, widens the text, not the move.
  Surface().TranslateTransform(tx / FScaleInWorld, -ty);
  TextMatrix = Surface().GetTransform();
}

void TkxPDFContentStreamParser::NextLine() {
  Surface().TranslateTransform(0, Leading);
  TextMatrix = Surface().GetTransform();
}

void TkxPDFContentStreamParser::SetHorizontalScale() {
  const double p = PopNumber();
  // The scale is later used as a divisor in MoveText and in both bake methods. Zero, infinity, NaN
  // and values so small that the division by 100 gives 0 are therefore refused, and the former
  // scale stays.
  if (p == 0 || !std::isfinite(p / 100.0) || p / 100.0 == 0) return;
  HorizontalScale = p / 100.0;
  BakeHorizontalScale();
}

// The world transform holds the horizontal scaling once: a second Tz replaces the first.
void TkxPDFContentStreamParser::BakeHorizontalScale() {
  if (FScaleInWorld == HorizontalScale) return;
  // Only the ratio to the scaling already present is applied: going from 0.5 to 0.8 multiplies by
  // 1.6. TextMatrix gets the same factor by itself instead of a copy of the world transform, which
  // would lose the advance of text already shown on this line.
  Surface().ScaleTransform(HorizontalScale / FScaleInWorld, 1.0);
  TextMatrix = QTransform::fromScale(HorizontalScale / FScaleInWorld, 1.0) * TextMatrix;
  FScaleInWorld = HorizontalScale;
}

void TkxPDFContentStreamParser::UnbakeHorizontalScale() {
  if (FScaleInWorld == 1.0) return;
  Surface().ScaleTransform(1.0 / FScaleInWorld, 1.0);
  FScaleInWorld = 1.0;
}

// ---------------------------------------------------------------- text showing

void TkxPDFContentStreamParser::ShowText(TkxContentOp AOp) {
  // The string is on top of the stack, with the character spacing below it and the word spacing
  // below that. The string is copied because the check-box mapping may replace it.
  std::string token = PopOperand();
  if (AOp == TkxContentOp::opNextLineShowTextSpaced) {
    // aw ac (string) ": the spacings are set, then as '.
    CharSpacing = PopNumber();
    WordSpacing = PopNumber();
  }
  if (AOp == TkxContentOp::opNextLineShowText || AOp == TkxContentOp::opNextLineShowTextSpaced) NextLine();
  if (CheckBoxMapping) {
    // ZapfDingbats check-box symbols as characters of the substitute symbol face.
    static constexpr std::pair<std::string_view, std::string_view> kMap[] = {
        {"(4)", "(P)"}, {"(l)", "(?)"}, {"(8)", "(\xD3)"}, {"(u)", "(\xAE)"}, {"(n)", "(\xCF)"}, {"(H)", "(\xF3)"}};
    // The whole token has to match: "(4)" becomes "(P)", while "(44)" stays as it is.
    for (const auto& [from, to] : kMap)
      if (token == from) {
        token = to;
        break;
      }
  }
  // Taken after the " operator has stored its spacings, so those outlast this call; only changes
  // made from here on are undone at the end.
  const double savedChar = CharSpacing, savedWord = WordSpacing;
  TkxDrawingSurface& s = Surface();
  // Drawing moves the world transform along with the text. Its end position is kept in TextMatrix,
  // where the next string continues, and the world transform returns to the line start, from which
  // Td and T* count.
  const QTransform saved = s.GetTransform();
  s.SetTransform(TextMatrix);
  DifferencesInEffect = false;
  s.TextRenderingHint = cTextHintAntiAlias;
  rtl::WideString text;
  if (FExtension && !token.empty() && (token[0] == '[' || token[0] == '(' || token[0] == '<'))
    text = FExtension->DecodeText(*this, token);
  const bool glyphWidths = FExtension ? FExtension->HasGlyphWidths(*this) : !DifferencesInEffect && !Widths.empty();
  // Adjustments and spacings shift single glyphs, so such text is drawn glyph by glyph when widths
  // are known. Otherwise one run is drawn and the advance is added up afterwards.
  if ((AOp == TkxContentOp::opShowTextArray || CharSpacing != 0 || WordSpacing != 0) && glyphWidths)
    DrawTextGlyphs(text);
  else
    DrawTextRun(text);
  CharSpacing = savedChar;
  WordSpacing = savedWord;
  TextMatrix = s.GetTransform();
  s.SetTransform(saved);
}

// Widths starts at FirstCode: with a FirstCode of 32, byte 65 reads entry 33. Past the end of the
// table, or with no table, DefaultWidth is used.
int32_t TkxPDFContentStreamParser::WidthOfByte(uint8_t AByte) const {
  const int32_t i = std::abs(static_cast<int32_t>(AByte) - FirstCode);
  if (!Widths.empty() && static_cast<size_t>(i) < Widths.size()) return Widths[static_cast<size_t>(i)];
  return DefaultWidth;
}

void TkxPDFContentStreamParser::DrawTextRun(const rtl::WideString& AText) {
  const std::string bytes = rtl::WideToAnsi(AText);
  const double size = Font.EmSize;
  double d = 0;
  for (const char ch : bytes) {
    const uint8_t b = static_cast<uint8_t>(ch);
    // Widths are in thousandths of the text size. At size 10 a width of 500 with a character
    // spacing of 1 adds 6, so two such bytes advance by 12. The horizontal scaling is not applied
    // here, as the world transform already holds it.
    d = CharSpacing + (WidthOfByte(b) / 1000.0 * size + d);
    if (b == 32) d += WordSpacing;
  }
  // Mode 3 is invisible text in PDF: nothing is drawn, but the position still advances, so later
  // text lands in the right place.
  if (RenderingMode != 3) DrawGlyphString();
  Surface().TranslateTransform(d, 0);
}

void TkxPDFContentStreamParser::DrawTextGlyphs(const rtl::WideString& AText) {
  const double size = Font.EmSize;
  for (size_t k = 0; k < AText.size(); ++k) {
    if (RenderingMode != 3) DrawGlyphString();
    const size_t i = k + 1;  // entry 0 of the adjustments belongs to no character
    const double adj = i < TJAdjustments.size() ? TJAdjustments[i] : 0.0;
    int32_t w = WidthOfByte(AnsiByteOf(AText[k]));
    if (w == 0) w = cZeroWidthFallback;
    // A positive adjustment pulls the next glyph closer: at size 10, a width of 500 and an
    // adjustment of 100 advance by 4 without spacing. A zero width has been replaced by the
    // fallback before this, which gives 7.44 at the same size.
    double f = CharSpacing + size * (w - adj) / 1000.0;
    if (AText[k] == u' ') f += WordSpacing;
    Surface().TranslateTransform(f, 0);
  }
}

// The drawing itself; the baseline would sit at the origin raised by the text rise.
void TkxPDFContentStreamParser::DrawGlyphString() { Surface().DrawString(); }

// ---------------------------------------------------------------- colours and gs

void TkxPDFContentStreamParser::SetGray(bool AFill) {
  const uint8_t v = ColorComponentByte(PopNumber());
  if (AFill)
    FillBrush = MakeARGB(AlphaByte(FillAlpha), v, v, v);
  else
    StrokePen.Color = MakeARGB(AlphaByte(StrokeAlpha), v, v, v);
}

// The components are popped blue first. The colour takes the alpha of its own side, fill or
// stroke, as it stands now; ApplyExtGState updates colours that are already set.
void TkxPDFContentStreamParser::SetRGB(bool AFill) {
  const uint8_t b = ColorComponentByte(PopNumber());
  const uint8_t g = ColorComponentByte(PopNumber());
  const uint8_t r = ColorComponentByte(PopNumber());
  if (AFill)
    FillBrush = MakeARGB(AlphaByte(FillAlpha), r, g, b);
  else
    StrokePen.Color = MakeARGB(AlphaByte(StrokeAlpha), r, g, b);
}

void TkxPDFContentStreamParser::SetCMYK(bool AFill) {
  const int32_t k = ColorComponentByte(PopNumber());
  const int32_t y = ColorComponentByte(PopNumber());
  const int32_t m = ColorComponentByte(PopNumber());
  const int32_t c = ColorComponentByte(PopNumber());
  // Black is added to each ink and the sum capped at 255 before it is inverted: c = 51 and k = 102
  // give 255 - 153 = 102. The operands are held as int32_t because the sum can exceed a byte.
  auto inv = [k](int32_t v) { return static_cast<uint8_t>(255 - std::min(255, v + k)); };
  if (AFill)
    FillBrush = MakeARGB(AlphaByte(FillAlpha), inv(c), inv(m), inv(y));
  else
    StrokePen.Color = MakeARGB(AlphaByte(StrokeAlpha), inv(c), inv(m), inv(y));
}

void TkxPDFContentStreamParser::ApplyExtGState() {
  const std::string name = PopOperand();
  if (Document && PageNumber >= 1 && PageNumber <= Document->GetPageCount()) {
    std::unique_ptr<TkxPDFObject> ownedResources, ownedStates, ownedState;
    if (TkxPDFDictObject* states = PageResource("/ExtGState", ownedResources, ownedStates)) {
      TkxPDFObject* entry = states->GetValue(name);
      // Only a reference is followed; a dictionary written in place is passed over.
      TkxPDFDictObject* state =
          entry && entry->IsReference() ? Document->ResolveDictObj(entry, false, ownedState) : nullptr;
      if (state) {
        // Accepts the three numeric object kinds. A missing key or another kind leaves the alpha
        // unchanged, so a state that sets only /CA does not touch the fill.
        auto numberOf = [](const TkxPDFObject* AValue, double& AResult) {
          if (auto* i = AsKind<TkxPDFIntegerObject>(AValue)) AResult = i->Value;
          else if (auto* l = AsKind<TkxPDFInt64Object>(AValue)) AResult = static_cast<double>(l->Value);
          else if (auto* r = AsKind<TkxPDFRealObject>(AValue)) AResult = r->Value;
        };
        numberOf(state->GetValue("/CA"), StrokeAlpha);
        numberOf(state->GetValue("/ca"), FillAlpha);
      }
    }
  }
  // Done even when no state was found; the colours then simply take the current alphas again. The
  // RGB parts stay as they are.
  StrokePen.Color = WithAlpha(StrokePen.Color, AlphaByte(StrokeAlpha));
  FillBrush = WithAlpha(FillBrush, AlphaByte(FillAlpha));
}

// ---------------------------------------------------------------- paths

void TkxPDFContentStreamParser::EndPath() {
  // W and W* only set a flag, and the clip is taken here, while the path still exists, because
  // Clear empties it below. If both flags are set, the nonzero rule wins.
  if (Path.ClipNonZero || Path.ClipEvenOdd) {
    Path.Path.setFillRule(Path.ClipNonZero ? Qt::WindingFill : Qt::OddEvenFill);
    Surface().IntersectClip(Path.Path);
    Path.ClipNonZero = false;
    Path.ClipEvenOdd = false;
  }
  Path.PathClosed = false;
  Path.FilledAndStroked = false;
  Path.Clear();
}

void TkxPDFContentStreamParser::PaintPath(TkxContentOp AOp) {
  using enum TkxContentOp;
  TkxDrawingSurface& s = Surface();
  // The four flags are worked out mostly by exclusion: B is in none of the lists, so it fills and
  // strokes with the nonzero rule, while b* also closes and uses even-odd. A painting operator
  // added to PathOperator would fill and stroke unless it is listed here.
  const bool close = AOp == opCloseStroke || AOp == opCloseFillStroke || AOp == opCloseFillStrokeEvenOdd;
  const bool fill = AOp != opStroke && AOp != opCloseStroke;
  const bool stroke = AOp != opFill && AOp != opFillCompat && AOp != opFillEvenOdd;
  const bool evenOdd = AOp == opFillEvenOdd || AOp == opFillStrokeEvenOdd || AOp == opCloseFillStrokeEvenOdd;
  if (close) Path.Path.closeSubpath();
  Path.Path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  // The dash is applied when stroking and not when d is read, because it depends on the line
  // width, which may be set after the dash.
  if (stroke && !Path.DashText.empty()) ApplyDashPattern(StrokePen, Path.DashText, LineWidth);
  // The fill comes first so that the stroke lies on top of it.
  if (fill) s.FillPath();
  if (stroke) s.StrokePath();
  if (fill) {
    Path.PathClosed = true;
    if (stroke) Path.FilledAndStroked = true;
  } else {
    Path.PathClosed = false;
    Path.FilledAndStroked = false;
  }
  Path.Clear();
}

// ---------------------------------------------------------------- colour spaces

void TkxPDFContentStreamParser::SetColorSpace(bool AFill) {
  const std::string name = PopOperand();
  // Drops the leading slash, since the device names below are compared without it;
  // ResolveColorSpace gets it back. An empty name stays empty.
  const std::string bare = name.empty() ? std::string() : name.substr(1);
  TkxColorSpaceFlags& side = AFill ? FillSpace : StrokeSpace;
  std::string family = bare;
  if (bare != "DeviceRGB" && bare != "DeviceGray" && bare != "DeviceCMYK") {
    // Any other name is looked up through the page's dictionary, and ResolveColorSpace also
    // reports whether it is a separation. Without a valid page the family stays empty, which
    // clears this side's flags below.
    family.clear();
    if (Document && PageNumber >= 1 && PageNumber <= Document->GetPageCount()) {
      const TkxPDFIndirectObject* page = Document->Pages[static_cast<size_t>(PageNumber - 1)];
      const auto* pageDict = page ? AsKind<TkxPDFDictObject>(page->Value.get()) : nullptr;
      family = ResolveColorSpace(*Document, pageDict, "/" + bare, Separation);
    } else {
      Separation = false;
    }
  }
  if (family == "DeviceGray") side.Gray = true;
  else if (family == "DeviceRGB") side.RGB = true;
  else if (family == "DeviceCMYK") side.CMYK = true;
  else side.Clear();
}

// The flags left by SetColorSpace decide how many operands are popped: one for grey, three for
// RGB, four for CMYK. When no flag is set, the colour stays as it was.
void TkxPDFContentStreamParser::SetSpaceColor(bool AFill, bool APatternOperator) {
  if (APatternOperator) PatternOperator = true;
  const TkxColorSpaceFlags& side = AFill ? FillSpace : StrokeSpace;
  auto byteOf = [this] { return ColorComponentByte(PopNumber()); };
  auto inv = [&byteOf] { return static_cast<uint8_t>(255 - byteOf()); };
  auto grey = [](uint8_t v) { return MakeARGB(255, v, v, v); };
  auto cmyk = [&byteOf] {
    // Each declarator is complete before the next begins, so k is popped first and c last. Moving
    // the calls into an argument list would lose that order.
    const int32_t k = byteOf(), y = byteOf(), m = byteOf(), c = byteOf();
    auto part = [k](int32_t v) { return static_cast<uint8_t>(255 - std::min(255, v + k)); };
    return MakeARGB(255, part(c), part(m), part(y));
  };
  auto rgb = [&byteOf] {
    const uint8_t b = byteOf(), g = byteOf(), r = byteOf();
    return MakeARGB(255, r, g, b);
  };
  TkxARGB& target = AFill ? FillBrush : StrokePen.Color;
  if (side.Gray) {
    if (!Separation) target = grey(byteOf());
    else if (AFill) target = grey(inv());
    else target = PatternOperator ? grey(255) : grey(0);
  } else if (side.RGB) {
    if (!Separation) target = rgb();
    else if (PatternOperator) target = grey(inv());
    else if (!AFill) target = grey(0);
  } else if (side.CMYK) {
    if (!Separation) target = cmyk();
    else if (!AFill && PatternOperator) target = grey(static_cast<uint8_t>(255 - std::min(255, 2 * int32_t{inv()})));
  }
}

}  // namespace legacy
