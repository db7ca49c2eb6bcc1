/*
 * Checks markup text handling at two levels: the parser that cuts a string into runs with a font
 * each, and the document call that writes those runs onto PDF pages. The parser tests collect the
 * callback's output through one helper and compare it field by field with a table of expected
 * runs. The writing tests load a generated document, stamp it, save it to a temporary directory
 * and read the result back as extracted text or as rendered ink. Two further tests look only at
 * exceptions and at the measurement unit afterwards.
 */
#include "legacy/kxTextOut.h"

#include <gtest/gtest.h>

#include "legacy/kxPDFDoc.h"
#include "legacy/kxPDFFont.h"
#include "tests/legacy/LegacyStampSupport.h"

using namespace legacy;
using legacytest::LoadBytes;
using legacytest::SaveQuietly;

namespace {

// The member defaults are the font that text outside tags is expected to have, so a table row
// spells out only what differs. {"d"} means Arial, 12, no style, window text colour, charset 0.
struct TRun {
  std::string Text;
  std::string Face = "Arial";
  int32_t Size = 12;
  TFontStyles Style{};
  TColor Color = clWindowText;
  uint8_t Charset = 0;
};

// Copies the font fields out during the callback, so the comparison does not depend on the
// parser's TFont once the callback has returned.
std::vector<TRun> Runs(const std::u16string& AText) {
  std::vector<TRun> LRuns;
  ParseMarkupText(AText, [&](const rtl::WideString& ARun, const TFont& AFont) {
    LRuns.push_back({rtl::WideToAnsi(ARun), AFont.Name, AFont.Size, AFont.Style, AFont.Color, AFont.Charset});
  });
  return LRuns;
}

// Red sits in the low byte, so markup #RRGGBB has its outer bytes swapped here. Navy,
// half-strength blue, is therefore 0x800000.
constexpr TColor cRed = 0x0000FF;   // $BBGGRR
constexpr TColor cLime = 0x00FF00;
constexpr TColor cNavy = 0x800000;

struct TMarkupCase {
  const char* Name;
  std::u16string Text;
  std::vector<TRun> Expected;
};

// GoogleTest prints parameters through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& AOut, const TMarkupCase& ACase) { return AOut << ACase.Name; }

class MarkupCases : public ::testing::TestWithParam<TMarkupCase> {};

TEST_P(MarkupCases, RunsAndFonts) {
  const std::vector<TRun> LRuns = Runs(GetParam().Text);
  const std::vector<TRun>& LExpected = GetParam().Expected;
  // A fatal check, because the loop below indexes both vectors with the same counter.
  ASSERT_EQ(LRuns.size(), LExpected.size());
  for (size_t i = 0; i < LRuns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(LRuns[i].Text, LExpected[i].Text);
    EXPECT_EQ(LRuns[i].Face, LExpected[i].Face);
    EXPECT_EQ(LRuns[i].Size, LExpected[i].Size);
    EXPECT_EQ(LRuns[i].Style.Bits(), LExpected[i].Style.Bits());
    EXPECT_EQ(LRuns[i].Color, LExpected[i].Color);
    EXPECT_EQ(LRuns[i].Charset, LExpected[i].Charset);
  }
}

// The rows fix the nesting rules. A FONT tag starts from the base font but keeps the enclosing
// style: the inner tag of SIZE=20 then COLOR=red yields size 12, while a FONT inside B stays bold.
// Closing it brings back the font before it, so y in the third FONT row is size 12 again. A bad
// colour gives 0, not the default window text colour, whereas an unknown charset name leaves 0 in
// place. Case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    kxTextOutTest, MarkupCases,
    ::testing::Values(
        TMarkupCase{"Empty", u"", {}},
        TMarkupCase{"TagsOnly", u"<B><I></I></B><FONT SIZE=9></FONT>", {}},
        TMarkupCase{"Bold", u"Hello <B>World</B>!", {{"Hello "}, {"World", "Arial", 12, {fsBold}}, {"!"}}},
        TMarkupCase{"StylesNestAndCaseIsIgnored",
                    u"<i>a<U>b<strikeout>c</STRIKEOUT></u></I>d",
                    {{"a", "Arial", 12, {fsItalic}},
                     {"b", "Arial", 12, {fsItalic, fsUnderline}},
                     {"c", "Arial", 12, {fsItalic, fsUnderline, fsStrikeOut}},
                     {"d"}}},
        TMarkupCase{"FontDoesNotInheritSize",
                    u"<FONT SIZE=20><FONT COLOR=red>x</FONT></FONT>",
                    {{"x", "Arial", 12, {}, cRed}}},
        TMarkupCase{"FontTakesStyleOfEnclosing",
                    u"<B><FONT SIZE=\"20\">x</FONT>y</B>",
                    {{"x", "Arial", 20, {fsBold}}, {"y", "Arial", 12, {fsBold}}}},
        TMarkupCase{"LowerCaseFontWithHashColourAndFace",
                    u"<font color=\"#00FF00\" face=\"Courier New\">z</font>",
                    {{"z", "Courier New", 12, {}, cLime}}},
        TMarkupCase{"ColourThatDoesNotConvertIsBlack", u"<FONT COLOR=#GG0000>k</FONT>", {{"k", "Arial", 12, {}, 0}}},
        TMarkupCase{"ColourWithoutValueIsBlack", u"<FONT COLOR>k</FONT>", {{"k", "Arial", 12, {}, 0}}},
        TMarkupCase{"ColourNameIgnoresCase", u"<FONT COLOR = NaVy>k</FONT>", {{"k", "Arial", 12, {}, cNavy}}},
        TMarkupCase{"Charset",
                    u"<FONT CHARSET=\"russian_charset\" FACE=\"DejaVu Sans\">r</FONT><FONT CHARSET=\"NO_CHARSET\">s</FONT>",
                    {{"r", "DejaVu Sans", 12, {}, clWindowText, 204}, {"s"}}},
        TMarkupCase{"OtherAttributesIgnored", u"<FONT WEIGHT=\"9\" SIZE=14>w</FONT>", {{"w", "Arial", 14}}},
        TMarkupCase{"ExtraCloseNeverRemovesBase",
                    u"a</FONT></FONT><FONT SIZE=8>b</FONT></FONT>c",
                    {{"a"}, {"b", "Arial", 8}, {"c"}}},
        TMarkupCase{"UnknownTagIsText", u"a<br>b", {{"a<br>b"}}},
        TMarkupCase{"PlaceholderIsText", u"Page <%PageNo%>", {{"Page <%PageNo%>"}}},
        TMarkupCase{"LessThanAlone", u"1 < 2 <B>x", {{"1 < 2 "}, {"x", "Arial", 12, {fsBold}}}},
        TMarkupCase{"UnclosedTagsAtEnd", u"a<B", {{"a"}}},
        TMarkupCase{"UnclosedFaceAtEnd", u"a<FONT FACE=\"Arial", {{"a"}}}),
    [](const ::testing::TestParamInfo<TMarkupCase>& AInfo) { return std::string(AInfo.param.Name); });

// Runs are handed over as parsing proceeds, not gathered first: "ok" has reached the callback by
// the time SIZE=big raises.
TEST(kxTextOutTest, SizeThatIsNotAnIntegerRaisesAfterEarlierRuns) {
  std::vector<std::string> LSeen;
  try {
    ParseMarkupText(u"ok<FONT SIZE=big>x", [&](const rtl::WideString& ARun, const TFont&) {
      LSeen.push_back(rtl::WideToAnsi(ARun));
    });
    // FAIL returns from the test, so the check of LSeen after the handler runs only when the
    // exception was thrown.
    FAIL() << "no conversion error";
  } catch (const rtl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'big' is not a valid integer value");
  }
  EXPECT_EQ(LSeen, std::vector<std::string>{"ok"});
}

TEST(kxTextOutTest, ColourAndCharsetTables) {
  EXPECT_EQ(MarkupColor(u"white"), 0xFFFFFF);
  EXPECT_EQ(MarkupColor(u"Olive"), 0x008080);
  // Bytes 10, 20, 30 are red, green, blue in the markup and come out reversed as 0x302010.
  EXPECT_EQ(MarkupColor(u"#102030"), 0x302010);
  EXPECT_EQ(MarkupColor(u"x102030"), 0x302010);  // the first character is not looked at
  // Four digits are too few for a colour, which gives black just as unreadable digits do.
  EXPECT_EQ(MarkupColor(u"#1020"), 0);
  EXPECT_EQ(MarkupCharset(u"THAI_CHARSET"), 222);
  EXPECT_EQ(MarkupCharset(u"mac_charset"), 77);
  // An unknown name gives an empty optional, which keeps it distinct from charset 0.
  EXPECT_FALSE(MarkupCharset(u"KLINGON").has_value());
}

// ---------------------------------------------------------------- writing

TEST(kxTextOutTest, RunsFollowOnOneLineAndExtractBack) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  testsupport::TempDir LDir;
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(2)));
  LDoc.SetMeasurementUnit(muInches);
  // Without a page range both pages are stamped, and the placeholders are filled in per page: 1 of
  // 2, then 2 of 2.
  LDoc.TextOut(u"Hello <B>World</B>! Page <%PageNo%> of <%TotPage%>", 1, 1);
  EXPECT_EQ(LDoc.GetMeasurementUnit(), muInches);
  SaveQuietly(LDoc, LDir / "out.pdf");
  EXPECT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
  EXPECT_EQ(legacytest::Squeezed(legacytest::PageText(LDir / "out.pdf", 1)), "Hello World! Page 1 of 2");
  EXPECT_EQ(legacytest::Squeezed(legacytest::PageText(LDir / "out.pdf", 2)), "Hello World! Page 2 of 2");
}

TEST(kxTextOutTest, StartsAtThePointFromTheBoxCorner) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  // The second box's corner rounds to 0 in inches but not in points.
  for (const char* LBox : {"[100 100 712 892]", "[20 20 632 812]"}) {
    SCOPED_TRACE(LBox);
    testsupport::TempDir LDir;
    TkxPDFDocument LDoc;
    // Both boxes measure 612 by 792 points, so the same ink position is expected for each. In
    // inches the corners are 100/72 = 1.39 and 20/72 = 0.28, so a corner rounded to whole inches
    // would shift the ink.
    ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1, LBox)));
    LDoc.SetMeasurementUnit(muInches);
    // One inch in and one down; the text cell's top is there, the baseline 40 points lower.
    LDoc.TextOut(u"<FONT SIZE=40>H</FONT>", "1", 1, 1);
    SaveQuietly(LDoc, LDir / "out.pdf");
    EXPECT_TRUE(legacytest::QpdfClean(LDir / "out.pdf"));
    const legacytest::TInk LInk = legacytest::RenderInk(LDir / "out.pdf", 1, LDir);
    // The edges mean something only if ink was found, hence the fatal check.
    ASSERT_TRUE(LInk.Any);
    EXPECT_NEAR(LInk.Left, 36 + 2, 3);           // 72 pt at 36 dpi, plus the glyph's side bearing
    EXPECT_NEAR(LInk.Bottom, (72 + 40) / 2, 2);  // the baseline
  }
}

// Page 7 does not exist in this one-page document. Markup that yields no runs passes without an
// error, while a single character makes the same range raise.
TEST(kxTextOutTest, EmptyTextChecksNoRange) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1)));
  EXPECT_NO_THROW(LDoc.TextOut(u"<B></B>", "7", 0, 0));
  EXPECT_THROW(LDoc.TextOut(u"x", "7", 0, 0), EInvalidPageError);
}

TEST(kxTextOutTest, UnitIsRestoredOnFailure) {
  TkxPDFDocument LDoc;
  ASSERT_TRUE(LoadBytes(LDoc, legacytest::StampDocument(1)));
  LDoc.SetMeasurementUnit(muMM);
  // The run "a" comes before the bad size, so the error strikes partway through the text, and the
  // unit must still be millimetres afterwards.
  EXPECT_THROW(LDoc.TextOut(u"a<FONT SIZE=x>b", 0, 0), rtl::EConvertError);
  EXPECT_EQ(LDoc.GetMeasurementUnit(), muMM);
}

}  // namespace
