/*
 * Runs the content stream parser over short operator strings and checks the state it leaves
 * behind: transforms, text matrix, colours, text parameters, operand stack and saved states. The
 * whole string is parsed before anything is checked, so tests see only the end state and their
 * content is arranged to make that state telling. Operators take their operands from a stack;
 * missing or malformed ones end the parse with a class library exception that reaches the test.
 * Where glyph advances matter, a small extension supplies widths and decoded text, since no
 * document is loaded and there are no real fonts. The last test mixes random bytes with real
 * operators and checks limits instead of values.
 */
#include "legacy/search/kxContentStreamParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "legacy/kxPDFResStrs.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

namespace {

// PDF measures y from the bottom and the surface from the top, so a point at height y is expected
// at 792 - y throughout.
constexpr int32_t kPageHeight = 792;

std::unique_ptr<TkxPDFContentStreamParser> Parse(const std::string& AContent, uint8_t AKinds = cElementText,
                                              IkxContentExtension* AExtension = nullptr) {
  // Page size, page number and extension are all set before the parse starts. Tests that pass an
  // extension declare it ahead of the parser, so it is destroyed after it.
  auto p = TkxPDFContentStreamParser::CreateFromBytes(AContent);
  p->PageHeight = kPageHeight;
  p->PageWidth = 612;
  p->PageNumber = 1;
  p->SetExtension(AExtension);
  p->ParsePageContent(nullptr, AKinds, nullptr);
  return p;
}

// Literal strings as their bytes, glyph widths from the parser's table: enough to see the
// advances that the text operators compute.
class PlainText : public IkxContentExtension {
public:
  void LoadPageFonts(TkxPDFContentStreamParser&, TkxPDFDictObject*) override {}
  void SelectFont(TkxPDFContentStreamParser& AParser, const std::string&, double) override {
    // Widths is indexed by code minus FirstCode, so entry 0 is the space and the table covers
    // codes 32 to 127. The units are thousandths of the font size: at size 10 a glyph advances 500
    // / 1000 * 10 = 5, a space 2.5.
    AParser.FirstCode = 32;
    AParser.Widths.assign(96, 500);
    AParser.Widths[0] = 250;  // space
  }
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override {
    rtl::WideString out;
    // The first entry gets 10 and the resize below adds zeros up to one entry more than there are
    // characters. The advances expected by the tests come out only if that first entry adds
    // nothing to them.
    AParser.TJAdjustments.assign(1, 10.0);
    // Only literal strings are decoded, by dropping the parentheses; other tokens give empty text.
    // The step through uint8_t keeps bytes from 0x80 upwards from turning into negative values and
    // then into wrong characters.
    if (AToken.size() >= 2 && AToken.front() == '(')
      for (char c : AToken.substr(1, AToken.size() - 2)) out += static_cast<char16_t>(static_cast<uint8_t>(c));
    AParser.TJAdjustments.resize(out.size() + 1, 0.0);
    return out;
  }
  // The table is empty until the first Tf fills it through SelectFont.
  bool HasGlyphWidths(TkxPDFContentStreamParser& AParser) override { return !AParser.Widths.empty(); }
  bool HandleOperator(TkxPDFContentStreamParser&, TkxContentOp, bool) override { return false; }
  void EndParse(TkxPDFContentStreamParser&) override {}
};

void ExpectMatrix(const QTransform& AActual, double m11, double m12, double m21, double m22, double dx, double dy) {
  EXPECT_NEAR(AActual.m11(), m11, 1e-6);
  EXPECT_NEAR(AActual.m12(), m12, 1e-6);
  EXPECT_NEAR(AActual.m21(), m21, 1e-6);
  EXPECT_NEAR(AActual.m22(), m22, 1e-6);
  // The offsets get a wider tolerance than the factors because they are sums of page coordinates
  // in the hundreds.
  EXPECT_NEAR(AActual.dx(), dx, 1e-4);
  EXPECT_NEAR(AActual.dy(), dy, 1e-4);
}

// ---------------------------------------------------------------- matrices

TEST(ContentParserMatrices, CmReplacesBeforeTheWorldIsEstablished) {
  auto p = Parse("1 0 0 1 100 700 cm BT ET");
  // The first cm starts from the flipped page, so y becomes 792 - 700 = 92.
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 100, 92);
  EXPECT_TRUE(p->WorldEstablished);
}

TEST(ContentParserMatrices, SecondCmIsPrepended) {
  auto p = Parse("1 0 0 1 100 700 cm 2 0 0 2 10 10 cm");
  // The point (0, 0) of the second space is (10, 10) of the first, i.e. (110, 82).
  ExpectMatrix(p->Surface().GetTransform(), 2, 0, 0, 2, 110, 82);
  // Outside a text object the copied transform and the text matrix follow each cm, so all three
  // must agree.
  ExpectMatrix(SixToMatrix(p->TransformCopy), 2, 0, 0, 2, 110, 82);
  ExpectMatrix(p->TextMatrix, 2, 0, 0, 2, 110, 82);
}

TEST(ContentParserMatrices, ImageKindEstablishesTheWorldSoCmMultiplies) {
  auto p = Parse("1 0 0 1 100 700 cm", cElementImages);
  // The world already exists when cm arrives, so the page height is not added and y is just
  // negated, -700 instead of 92.
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 100, -700);
}

TEST(ContentParserMatrices, QRestoresTransformAndParameters) {
  // Every value set before q is changed again after it, and the fill colour only after it, so a
  // parameter missing from the saved state would keep its inner value.
  auto p = Parse("1 0 0 1 0 0 cm 2 Tc 5 TL q 2 0 0 2 50 50 cm 7 Tc 9 TL 0.5 g Q");
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 0, kPageHeight);
  ExpectMatrix(SixToMatrix(p->TransformCopy), 1, 0, 0, 1, 0, kPageHeight);
  EXPECT_EQ(p->CharSpacing, 2);
  EXPECT_EQ(p->Leading, 5);
  EXPECT_EQ(p->FillBrush, cOpaqueBlack);
  EXPECT_EQ(p->StateDepth(), 0);
}

TEST(ContentParserMatrices, ExtraRestoreDoesNotUnderflow) {
  // The two leading Q find nothing saved and must leave the parser usable: the cm after them still
  // takes effect, as does the 1 g after the surplus Q at the end.
  auto p = Parse("Q Q 1 0 0 1 5 5 cm q Q Q Q 1 g");
  EXPECT_EQ(p->StateDepth(), 0);
  EXPECT_EQ(p->FillBrush, 0xFFFFFFFFu);
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 5, kPageHeight - 5);
}

TEST(ContentParserMatrices, SaveDepthIsBoundedAndStaysBalanced) {
  std::string content = "1 0 0 1 0 0 cm ";
  // Goes 50 levels past the limit and moves by one unit on each level, so an unbalanced restore
  // would show up as a leftover x offset.
  for (int i = 0; i < cMaxGraphicsStateDepth + 50; ++i) content += "q 1 0 0 1 1 0 cm ";
  auto deep = Parse(content);
  EXPECT_EQ(deep->StateDepth(), cMaxGraphicsStateDepth);
  // The same string is extended with one Q per q. The Q beyond the stored levels find the stack
  // empty, and the translation still has to return to 0.
  for (int i = 0; i < cMaxGraphicsStateDepth + 50; ++i) content += "Q ";
  auto p = Parse(content);
  EXPECT_EQ(p->StateDepth(), 0);
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 0, kPageHeight);
  EXPECT_LE(p->Surface().SavedStateCount(), 1u);
}

// ---------------------------------------------------------------- text positioning

struct TextCase {
  const char* Name;
  std::string Content;
  double Dx, Dy;  // the world transform's translation at the end
};

// Each case gives the position as it stands after the last operator, so the expected values are
// the line start and not the end of the shown text.
class TextPositioning : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPositioning, MovesTheLineStart) {
  const TextCase& c = GetParam();
  PlainText ext;
  auto p = Parse(c.Content, cElementText, &ext);
  EXPECT_NEAR(p->Surface().GetTransform().dx(), c.Dx, 1e-4) << c.Name;
  EXPECT_NEAR(p->Surface().GetTransform().dy(), c.Dy, 1e-4) << c.Name;
}

// Dy is 792 minus the height reached. For TD, 720 gives 72, the move of -14 adds 14 and stores 14
// as leading, and T* adds it again: 72 + 28. Tm after cm adds both offsets: 100 + 10 = 110 across
// and 792 - 100 - 10 = 682 down. The quote operators move by the leading of 12 before they show
// the text, hence 84.
INSTANTIATE_TEST_SUITE_P(
    Operators, TextPositioning,
    ::testing::Values(
        TextCase{"Td", "BT 72 720 Td", 72, 72},
        TextCase{"Td twice adds", "BT 72 720 Td 10 -20 Td", 82, 92},
        TextCase{"TD sets leading", "BT 72 720 Td 0 -14 TD T*", 72, 72 + 28},
        TextCase{"T* with TL", "BT 16 TL 72 720 Td T* T*", 72, 72 + 32},
        TextCase{"Tm replaces", "BT 1 0 0 1 300 400 Tm", 300, 392},
        TextCase{"Tm after cm starts from the CTM", "1 0 0 1 100 100 cm BT 1 0 0 1 10 10 Tm", 110, 682},
        TextCase{"Tm then Td", "BT 1 0 0 1 300 400 Tm 5 5 Td", 305, 387},
        TextCase{"Tj does not move the line start", "BT /F1 10 Tf 72 720 Td (AB) Tj", 72, 72},
        TextCase{"quote moves down first", "BT 12 TL 72 720 Td (A) '", 72, 84},
        TextCase{"double quote moves down first", "BT 12 TL 72 720 Td 1 2 (A) \"", 72, 84},
        TextCase{"ET restores the CTM", "1 0 0 1 10 10 cm BT 72 720 Td ET", 10, 782}));

TEST(ContentParserText, ShowingAdvancesTheTextMatrix) {
  PlainText ext;
  auto p = Parse("BT /F1 10 Tf 72 720 Td (AB) Tj", cElementText, &ext);
  // Two glyphs of width 500 at size 10.
  EXPECT_NEAR(p->TextMatrix.dx(), 82, 1e-4);
  EXPECT_NEAR(p->TextMatrix.dy(), 72, 1e-4);
  // Without character or word spacing the whole string goes out in one call.
  EXPECT_EQ(p->Surface().StringsDrawn(), 1);
}

TEST(ContentParserText, SpacingAndTJAdjustmentsAdvancePerGlyph) {
  PlainText ext;
  // Tc 1 per glyph, Tw 3 on the space: 5 + 1 + 2.5 + 1 + 3 + 5 + 1.
  auto p = Parse("BT /F1 10 Tf 1 Tc 3 Tw 0 0 Td (A B) Tj", cElementText, &ext);
  EXPECT_NEAR(p->TextMatrix.dx(), 18.5, 1e-4);
  // With spacing set, each character is drawn by itself so that it lands at its own position; the
  // space counts as one of the three.
  EXPECT_EQ(p->Surface().StringsDrawn(), 3);
}

TEST(ContentParserText, InvisibleRenderingModeDrawsNothingButAdvances) {
  PlainText ext;
  auto p = Parse("BT /F1 10 Tf 3 Tr 0 0 Td (AB) Tj", cElementText, &ext);
  EXPECT_EQ(p->Surface().StringsDrawn(), 0);
  // Invisible text still moves the text matrix, or text that follows on the same line would start
  // too far left.
  EXPECT_NEAR(p->TextMatrix.dx(), 10, 1e-4);
  EXPECT_EQ(p->RenderingMode, 3);
}

TEST(ContentParserText, HorizontalScaleKeepsTheVerticalScale) {
  auto p = Parse("BT 50 Tz");
  // 50 per cent halves only the horizontal factor; the vertical one stays 1.
  ExpectMatrix(p->Surface().GetTransform(), 0.5, 0, 0, 1, 0, kPageHeight);
}

TEST(ContentParserText, TextStateOperatorsStoreTheirValues) {
  // A negative font size is split into its absolute value and a flag, so -12 is stored as EmSize
  // 12 with NegativeFontSize set. The values outlive ET, which ends only the text object.
  auto p = Parse("BT 1.5 Tc 2.5 Tw 14 TL 3 Ts 2 Tr /F7 -12 Tf ET");
  EXPECT_EQ(p->CharSpacing, 1.5);
  EXPECT_EQ(p->WordSpacing, 2.5);
  EXPECT_EQ(p->Leading, 14);
  EXPECT_EQ(p->TextRise, 3);
  EXPECT_EQ(p->RenderingMode, 2);
  EXPECT_EQ(p->FontResourceName, "/F7");
  EXPECT_EQ(p->Font.EmSize, 12);
  EXPECT_TRUE(p->NegativeFontSize);
  EXPECT_EQ(p->OperandCount(), 0);
  EXPECT_FALSE(p->InTextObject());
}

TEST(ContentParserText, DoubleQuoteSetsTheSpacings) {
  // The operands are word spacing, character spacing and text, in that order, so the text is on
  // top of the stack and is taken first.
  auto p = Parse("BT 4 0.5 (x) \" ET");
  EXPECT_EQ(p->WordSpacing, 4);
  EXPECT_EQ(p->CharSpacing, 0.5);
}

// ---------------------------------------------------------------- colours and lines

struct ColorCase {
  // The side that a case does not touch is expected to keep its initial opaque black.
  const char* Name;
  std::string Content;
  TkxARGB Fill, Stroke;
};

class Colours : public ::testing::TestWithParam<ColorCase> {};

TEST_P(Colours, SetTheBrushAndPen) {
  const ColorCase& c = GetParam();
  auto p = Parse(c.Content);
  EXPECT_EQ(p->FillBrush, c.Fill) << c.Name;
  EXPECT_EQ(p->StrokePen.Color, c.Stroke) << c.Name;
}

// A component is multiplied by 255 and rounded: 0.5 gives 127.5 and then 128, 0x80, and 0.2 gives
// 51, 0x33. There is no clamping: 2 gives 510, 0x1FE, of which the low byte 0xFE remains. CMYK 1 0
// 0 0 removes red only and leaves 00FFFF.
INSTANTIATE_TEST_SUITE_P(
    Operators, Colours,
    ::testing::Values(ColorCase{"half grey rounds to even", "0.5 g", 0xFF808080u, cOpaqueBlack},
                      ColorCase{"stroke grey", "1 G", cOpaqueBlack, 0xFFFFFFFFu},
                      ColorCase{"rgb", "1 0 0.2 rg 0 1 0 RG", 0xFFFF0033u, 0xFF00FF00u},
                      ColorCase{"cyan", "1 0 0 0 k", 0xFF00FFFFu, cOpaqueBlack},
                      ColorCase{"full cmyk is black", "1 1 1 1 k 0 0 0 0 K", cOpaqueBlack, 0xFFFFFFFFu},
                      ColorCase{"out of range wraps", "2 g", 0xFFFEFEFEu, cOpaqueBlack}));

TEST(ContentParserLines, LineOperators) {
  // Join and cap are each set to 1 first, so the second value shows whether it is taken: 2 j
  // switches to bevel, while 2 J keeps the round cap of 1 J.
  auto p = Parse("3 w 1 j 1 J 4 M 2 j 2 J");
  EXPECT_EQ(p->LineWidth, 3.0f);
  EXPECT_EQ(p->StrokePen.Width, 3.0f);
  EXPECT_EQ(p->StrokePen.Join, TkxLineJoin::ljBevel);
  EXPECT_EQ(p->StrokePen.Cap, TkxLineCap::lcRound);  // 2 leaves the cap unchanged
  EXPECT_EQ(p->StrokePen.MiterLimit, 4.0f);
}

TEST(ContentParserLines, ExtGStateWithoutDocumentReappliesTheAlphas) {
  // There is no document to look GS1 up in. The name is still taken off the stack, and the fill
  // comes out as before because the alpha is still 1.
  auto p = Parse("0.5 g /GS1 gs");
  EXPECT_EQ(p->FillBrush, 0xFF808080u);
  EXPECT_EQ(p->OperandCount(), 0);
}

// ---------------------------------------------------------------- operand handling

TEST(ContentParserOperands, ExtraOperandsStayBelow) {
  auto p = Parse("1 2 0.5 g");
  EXPECT_EQ(p->FillBrush, 0xFF808080u);
  ASSERT_EQ(p->OperandCount(), 2);
  // Operators take from the top, so g gets the 0.5 and Peek(0) then shows the 2, the last of the
  // remaining operands.
  EXPECT_EQ(p->Operands().Peek(0), "2");
}

TEST(ContentParserOperands, ClearingOperatorsEmptyTheStack) {
  // Each content has more operands than its operator needs. An operator that only took its own
  // would leave some behind, as g does in the test above.
  for (const char* content : {"1 2 3 q", "1 2 3 Q", "1 2 3 /Tag BMC", "1 2 3 EMC", "1 2 1 0 0 1 0 0 cm",
                              "1 2 3 4 5 6 y", "1 2 3 BX"}) {
    auto p = Parse(content);
    EXPECT_EQ(p->OperandCount(), 0) << content;
  }
}

TEST(ContentParserOperands, UnknownTokensArePushed) {
  auto p = Parse("/Perceptual ri 7 foo");
  // ri and foo are not known as operators, so they join /Perceptual and 7 on the stack.
  EXPECT_EQ(p->OperandCount(), 4);
}

struct ErrorCase {
  const char* Content;
  bool ListError;  // else a conversion error
};

class OperandErrors : public ::testing::TestWithParam<ErrorCase> {};

// Too few operands give a list error, raised when the stack runs out; an operand that is there but
// cannot be converted gives a conversion error.
TEST_P(OperandErrors, EndTheParseWithTheClassLibraryError) {
  const ErrorCase& c = GetParam();
  if (c.ListError)
    EXPECT_THROW(Parse(c.Content), rtl::EListError) << c.Content;
  else
    EXPECT_THROW(Parse(c.Content), rtl::EConvertError) << c.Content;
}

// cm and Tm need six operands and get fewer. Among the conversion errors, 1.5 is refused because
// Tr wants an integer, 1e999 because it exceeds the range of a double, and nan although the C
// library's number functions would read it.
INSTANTIATE_TEST_SUITE_P(Operators, OperandErrors,
                         ::testing::Values(ErrorCase{"g", true}, ErrorCase{"1 0 0 1 cm", true},
                                           ErrorCase{"BT 1 0 0 1 0 Tm", true}, ErrorCase{"BT Td", true},
                                           ErrorCase{"12 Tf", true}, ErrorCase{"BT Tj", true},
                                           ErrorCase{"abc g", false}, ErrorCase{"/F1 x Tf", false},
                                           ErrorCase{"1.5 Tr", false}, ErrorCase{"1e999 g", false},
                                           ErrorCase{"nan g", false}));

TEST(ContentParserOperands, ErrorMessagesComeFromTheTable) {
  try {
    // The first operator has valid operands, so the error must come from the x in front of g.
    Parse("0 0 1 rg x g");
    FAIL();
  } catch (const rtl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid floating point value");
  }
}

TEST(ContentParserOperands, HugeNumbersDoNotOverflow) {
  // Each number fits a double, but 1e300 is far beyond a float and the product of two of them
  // beyond a double. Only an orderly end with all operands taken is checked.
  auto p = Parse("1e300 0 0 1e300 1e300 -1e300 cm 1e38 0 0 1e38 0 0 cm BT 1e300 1e300 Td 1e300 Tz 1e300 g ET");
  EXPECT_EQ(p->OperandCount(), 0);
}

TEST(ContentParserOperands, NumbersUseThePointWhateverTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    PD_SKIP_OR_FAIL("no locale with a decimal comma (scripts/install-deps makes de_DE.UTF-8)");
  auto p = Parse("1,5 0.25 0.5 1 rg");
  // The locale belongs to the whole process, so it is put back before the checks and does not
  // carry over into other tests.
  std::setlocale(LC_NUMERIC, old.c_str());
  // 0.25 * 255 = 63.75 rounds to 64, 0x40. rg takes the top three operands, and 1,5 below them is
  // never converted.
  EXPECT_EQ(p->FillBrush, 0xFF4080FFu);  // 1,5 stays an operand below
  EXPECT_EQ(p->OperandCount(), 1);
}

// ---------------------------------------------------------------- inline images, forms

TEST(ContentParserInlineImages, DataIsSkippedAndTheIIsClearedByQ) {
  std::string content = "q BI /W 4 /H 1 /BPC 8 /CS /G ID ";
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end. The parenthesis and the bracket in it would open a string and an array if they were read
  // as content.
  content += std::string("\x00\x01(\xff)[", 6);
  content += "\nEI Q 0.5 g";
  auto p = Parse(content);
  EXPECT_EQ(p->OperandCount(), 0);
  // The grey is set after the image, so it shows that parsing picked up again behind EI.
  EXPECT_EQ(p->FillBrush, 0xFF808080u);
}

TEST(ContentParserInlineImages, ArrayGluedToIDStillSkipsTheData) {
  // The data contains "1 2 g [Tm", which would set a colour and open an array if it were read as
  // operators.
  auto p = Parse("q BI /W 2 /H 1 /F [/A85 /Fl]\nID\n<~9jqo^1 2 g [Tm~>\nEI Q 0.5 g");
  EXPECT_EQ(p->OperandCount(), 0);
  EXPECT_EQ(p->FillBrush, 0xFF808080u);
}

TEST(ContentParserInlineImages, ImageWithoutEIEndsTheParse) {
  auto p = Parse("BI /W 1 /H 1 ID \x01\x02 0.5 g");
  // With no EI the search runs to the end of the content, so the 0.5 g behind the data never
  // executes and the fill stays black.
  EXPECT_EQ(p->FillBrush, cOpaqueBlack);
}

TEST(ContentParserForms, FIsAnOperandInForms) {
  // Built by hand because Parse runs page content, and F is treated differently there: a form
  // pushes it as an unknown token, a page fills the path with it.
  auto p = TkxPDFContentStreamParser::CreateFromBytes("0 0 10 10 re F");
  p->PageHeight = kPageHeight;
  p->FormMatrix.Dx = 20;
  p->FormMatrix.Dy = 30;
  p->ParseFormContent(nullptr);
  EXPECT_EQ(p->OperandCount(), 1);
  EXPECT_EQ(p->Operands().Peek(0), "F");
  // The form matrix supplies the offset with y negated, and the page height is not added.
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 20, -30);
  auto page = Parse("0 0 10 10 re F");
  EXPECT_EQ(page->OperandCount(), 0);
}

TEST(ContentParser, EmptyContentRunsThePreamble) {
  auto p = Parse("");
  EXPECT_EQ(p->Surface().PageUnit, 3);
  // Even without operators the transform is the flipped page, with the origin moved down by the
  // page height.
  ExpectMatrix(p->Surface().GetTransform(), 1, 0, 0, 1, 0, kPageHeight);
}

// Random bytes and mutated real operators: every parse ends, with or without one of the
// parse errors.
TEST(ContentParser, ArbitraryContentNeverCrashes) {
  // Openers come without matching closers, and 1e39 lies just beyond the range of a float, so
  // nesting and overflow are reached as well as the ordinary operators.
  static const char* const kPieces[] = {"q", "Q", "BT", "ET", "(", ")", "[", "]", "<", ">", "<<", ">>",
                                        "\\", "1", "-2.5", "/F1", "Tf", "Tj", "TJ", "'", "\"", "cm", "Tm",
                                        "Td", "TD", "T*", "BI", "ID", "EI", "\n", " ", "\r", "\t", "%",
                                        "re", "f", "gs", "Tz", "k", "rg", "1e39", "Do", "sc", "y"};
  PlainText ext;
  std::mt19937 rng(12345);
  int finished = 0, raised = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string content;
    const int n = static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i) {
      // One draw in four is a raw byte and the rest are pieces; half of them are followed by a
      // space, so the others fuse with their neighbour.
      if (rng() % 4 == 0)
        content += static_cast<char>(rng() % 256);
      else
        content += kPieces[rng() % std::size(kPieces)];
      if (rng() % 2) content += ' ';
    }
    // Only the class library's exceptions are caught; an exception of another type leaves the loop
    // and fails the test.
    try {
      // The element kinds run through the sixteen values of the low four bits, and the extension
      // is present on odd rounds only, so text operators run with and without decoding.
      const auto p = Parse(content, static_cast<uint8_t>(rng() % 16), round % 2 ? &ext : nullptr);
      // A parse that ends leaves a bounded state stack and a transform of numbers.
      EXPECT_LE(p->StateDepth(), cMaxGraphicsStateDepth) << content;
      const QTransform& world = p->Surface().GetTransform();
      // NaN alone is ruled out; an infinite value from huge factors would pass this check.
      EXPECT_FALSE(std::isnan(world.m11()) || std::isnan(world.dx()) || std::isnan(world.dy())) << content;
      ++finished;
    } catch (const rtl::Exception& e) {
      // Only the parse errors, each with its message.
      EXPECT_NE(std::string(e.what()), "") << content;
      ++raised;
    }
  }
  // Both ends are reached: a good part of such content parses, the rest raises.
  EXPECT_GT(finished, 150);
  // At least about a tenth of the 1500 rounds must end each way; if nearly all of them raised, the
  // checks on a finished parse would hardly run.
  EXPECT_GT(raised, 150);
}

}  // namespace
