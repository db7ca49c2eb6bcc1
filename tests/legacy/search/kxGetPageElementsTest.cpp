/*
 * Checks which elements GetPageElements returns for small PDFs built in memory, and where on the
 * page it puts them. A TTestPage holds the content stream, media box and page entries; once
 * loaded, its document is asked for elements by kind flags. Expected positions count in points
 * from the top left corner of the page box, with Y growing downwards, so text drawn at 700 on a
 * page 792 high has Y 92. The parameterised cases at the end give the same PDF bytes to pdftotext
 * and use its word boxes as an independent measure.
 */
#include "legacy/search/kxGetPageElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "legacy/kxPDFUtils.h"
#include "legacy/search/kxPageContent.h"
#include "platform/rtl/Exception.h"
#include "tests/legacy/search/kxElementsTestDocs.h"
#include "tests/legacy/search/kxPdfToTextBoxes.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace legacy;
using namespace elementstest;

namespace {

// ---------------------------------------------------------------- the page box

TEST(PageMediaBox, PageNumbersOutsideTheDocumentRaise) {
  auto doc = LoadPage(TTestPage("BT ET"));
  EXPECT_THROW(GetPageMediaBox(*doc->Doc, muPoints, -1), EInvalidPageError);
  EXPECT_THROW(GetPageMediaBox(*doc->Doc, muPoints, 2), EInvalidPageError);
  EXPECT_THROW(GetPageMediaBox(*doc->Doc, muPoints, 0), rtl::EListError);
  EXPECT_THROW(doc->Elements(cElementText, 2), EInvalidPageError);
  try {
    GetPageMediaBox(*doc->Doc, muPoints, 7);
  } catch (const EInvalidPageError& e) {
    EXPECT_STREQ(e.what(), "Invalid page number (7)");
  }
}

TEST(PageMediaBox, BoxInTheUnitsAsked) {
  auto doc = LoadPage(TTestPage("BT ET"));
  const TkxPageBox points = GetPageMediaBox(*doc->Doc, muPoints, 1);
  EXPECT_EQ(points, (TkxPageBox{0, 0, 612, 792}));
  const TkxPageBox inches = GetPageMediaBox(*doc->Doc, muInches, 1);
  // Indexes 2 and 3 are the right and top edges; at 72 points to the inch, 612 becomes 8.5 and 792
  // becomes 11.
  EXPECT_DOUBLE_EQ(inches[2], 8.5);
  EXPECT_DOUBLE_EQ(inches[3], 11);
  // The factor must be this rounded one. The exact 72 / 25.4 would give 215.9, about 0.0004 away
  // from the expected value and far outside the tolerance.
  EXPECT_NEAR(GetPageMediaBox(*doc->Doc, muMM, 1)[2], 612 / 2.83464, 1e-9);
  EXPECT_DOUBLE_EQ(GetPageMediaBox(*doc->Doc, muTwips, 1)[2], 612 * 20);
  // A value that is none of the named units leaves the box in points.
  EXPECT_DOUBLE_EQ(GetPageMediaBox(*doc->Doc, static_cast<TkxMeasurementUnit>(9), 1)[2], 612);
}

TEST(PageMediaBox, DamagedAndMissingBoxes) {
  TTestPage bad("BT ET");
  // A name where a number belongs raises an error, while a box that is absent altogether gives the
  // default one.
  bad.MediaBox = "[0 0 /Wide 792]";
  EXPECT_THROW(GetPageMediaBox(*LoadPage(bad)->Doc, muPoints, 1), EUnexpectedObjectError);
  TTestPage none("BT ET");
  none.MediaBox.clear();
  EXPECT_EQ(GetPageMediaBox(*LoadPage(none)->Doc, muPoints, 1), cDefaultMediaBox);
}

TEST(PageMediaBox, InvertedBoxGivesTheSamePageSize) {
  TTestPage s("BT /F1 12 Tf 72 700 Td (Hello) Tj ET");
  // The corners are given in reverse order, yet the top edge must still be 792: 792 - 700 = 92.
  s.MediaBox = "[612 792 0 0]";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_NEAR(list->GetItem(0)->Y, 92, 1e-4);
}

// The box starts at 100, 100 and its top is 892. The first text lies at 172 - 100 = 72 and 892 -
// 800 = 92. The second gets its place from cm alone, at 150 - 100 = 50 and 892 - 850 = 42, so the
// box's offset must count once in both cases.
TEST(PageMediaBox, PositionsCountFromTheBoxesTopLeftCorner) {
  TTestPage s("BT /F1 12 Tf 172 800 Td (Hello) Tj ET 1 0 0 1 150 850 cm BT /F1 12 Tf (Moved) Tj ET");
  s.MediaBox = "[100 100 712 892]";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_NEAR(list->GetItem(0)->X, 72, 1e-4);
  EXPECT_NEAR(list->GetItem(0)->Y, 92, 1e-4);
  EXPECT_NEAR(list->GetItem(1)->X, 50, 1e-4);
  EXPECT_NEAR(list->GetItem(1)->Y, 42, 1e-4);
}

// ---------------------------------------------------------------- kinds and errors

TEST(PageElements, KindsSelectWhatIsRead) {
  TTestPage s("BT /F1 12 Tf 72 700 Td (Hello) Tj ET 0 0 m 10 10 l S");
  s.PageEntries = "/Annots [<< /Subtype /Link /Rect [0 0 10 10] >>]";
  auto doc = LoadPage(s);
  EXPECT_TRUE(doc->Elements(0)->IsEmpty());
  auto widgets = doc->Elements(cElementWidgets);
  // The only annotation is a /Link, and it still comes back as a form element under the widgets
  // flag.
  ASSERT_EQ(widgets->Count(), 1);
  EXPECT_NE(dynamic_cast<TkxPDFFormElement*>(widgets->GetItem(0)), nullptr);
  auto all = doc->Elements(cElementText | cElementPaths | cElementWidgets);
  // Page content comes first, in drawing order, and annotations follow. Index is the element's
  // place in the whole list, not among its own kind.
  ASSERT_EQ(all->Count(), 3);
  EXPECT_NE(dynamic_cast<TkxPDFTextElement*>(all->GetItem(0)), nullptr);
  EXPECT_NE(dynamic_cast<TkxPDFLineElement*>(all->GetItem(1)), nullptr);
  EXPECT_NE(dynamic_cast<TkxPDFFormElement*>(all->GetItem(2)), nullptr);
  EXPECT_EQ(all->GetItem(2)->Index, 2);
}

TEST(PageElements, AnEmptyPageHasNoElements) {
  EXPECT_TRUE(LoadPage(TTestPage(""))->Elements(cElementText | cElementImages | cElementPaths)->IsEmpty());
}

TEST(PageElements, ParseErrorsReachTheCallerAndTheNextPageReadsCleanly) {
  // The cm operator takes six numbers and gets two. The text before it has been shown by then, but
  // the caller receives the exception and no partial list. Asking the same document again must
  // raise the same error.
  TTestPage s("BT /F1 12 Tf 72 700 Td (Hello) Tj ET 1 2 cm");
  auto doc = LoadPage(s);
  EXPECT_THROW(doc->Elements(cElementText), rtl::EListError);
  EXPECT_THROW(doc->Elements(cElementText), rtl::EListError);
  auto good = LoadPage(TTestPage("BT /F1 12 Tf 72 700 Td (Hello) Tj ET"));
  EXPECT_EQ(good->Elements(cElementText)->Count(), 1);
}

// ---------------------------------------------------------------- positions against pdftotext

// Where a text element stands against the word box pdftotext gives its first word: X at
// the left edge and Y between the top and the bottom of the box, within these points.
// The element's position is the text origin on the baseline; the box reaches from the
// font's ascent above it to its descent below.
constexpr double cXTolerance = 1.0;
constexpr double cYTolerance = 1.0;

// For level text the origin must meet the left edge of the box, not merely lie somewhere inside
// it, so a wrong horizontal shift shows up.
bool Upright(const TWordBox& ABox, double AX, double AY) {
  return std::fabs(ABox.XMin - AX) <= cXTolerance && AY >= ABox.YMin - cYTolerance && AY <= ABox.YMax + cYTolerance;
}
// A turned word: the origin lies on the box's edge, inside it grown by the tolerance.
bool Inside(const TWordBox& ABox, double AX, double AY) {
  return AX >= ABox.XMin - cXTolerance && AX <= ABox.XMax + cXTolerance && AY >= ABox.YMin - cYTolerance &&
         AY <= ABox.YMax + cYTolerance;
}

// Leading blanks are skipped, and text of blanks alone gives an empty string. If no blank follows
// the word, find returns npos and substr stops at the end of the text.
std::string FirstWord(const rtl::WideString& AText) {
  const std::string text = rtl::WideToAnsi(AText);
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find(' ', start) - start);
}

// Turned selects the looser test, Inside, over Upright. The last two members have defaults so that
// a row names them only when it needs a page entry or another box.
struct TOracleCase {
  const char* Name;
  std::string Content;
  std::string Word;
  bool Turned;
  std::string PageEntries = {};
  std::string MediaBox = "[0 0 612 792]";
};

class PositionsAgainstPdfToText : public ::testing::TestWithParam<TOracleCase> {};

TEST_P(PositionsAgainstPdfToText, TheWordIsWhereTheElementIs) {
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  const TOracleCase& c = GetParam();
  TTestPage s(c.Content);
  s.MediaBox = c.MediaBox;
  s.PageEntries = c.PageEntries;
  s.Resources = "/XObject << /Fx1 10 0 R >>";
  // The form's matrix applies before the page's own: the text origin 20, 30 goes to 1.5 * 20 + 200
  // = 230 and 1.5 * 30 + 300 = 345. In the FormUnderCm case this becomes 215 and 272.5, which is Y
  // 519.5 from the top.
  s.Objects[10] = "STREAM /Subtype /Form /BBox [-1000 -1000 1000 1000] /Matrix [1.5 0 0 1.5 200 300] "
                  "/Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf 20 30 Td (Formword) Tj ET";
  const std::string pdf = BuildPdf(s);
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "page.pdf", pdf);
  const auto pages = PdfToTextBoxes(dir / "page.pdf", 1, 1);
  // This has to be an ASSERT, since the code below reads pages[0].
  ASSERT_EQ(pages.size(), 1u);

  TLoadedDoc doc;
  ASSERT_TRUE(doc.Load(pdf));
  auto list = doc.Elements(cElementText);
  const TkxPDFTextElement* element = nullptr;
  // rfind with position 0 is a test for a common start; if several elements match, the last one is
  // used.
  for (auto* t : ElementsOf<TkxPDFTextElement>(*list))
    if (FirstWord(t->Text).rfind(c.Word, 0) == 0) element = t;
  ASSERT_NE(element, nullptr) << "no element for " << c.Word;
  // pdftotext cuts turned text into pieces: the first piece of the word is the one that
  // starts where the text does.
  std::string seen;
  bool at = false;
  for (const auto& w : pages[0]) {
    // The comparison runs the other way here: the expected word must start with the piece. An
    // empty piece would match every word, so it is left out first.
    if (w.Text.empty() || c.Word.rfind(w.Text, 0) != 0) continue;
    seen += " " + w.Text + " " + std::to_string(w.XMin) + "," + std::to_string(w.YMin) + "-" + std::to_string(w.XMax) +
            "," + std::to_string(w.YMax);
    // One fitting box is enough, because a word may appear more than once or in pieces. All
    // candidates are still collected in seen for the failure message.
    at = at || (c.Turned ? Inside(w, element->X, element->Y) : Upright(w, element->X, element->Y));
  }
  EXPECT_TRUE(at) << c.Word << " at " << element->X << "," << element->Y << "; pdftotext:" << seen;
}

// Each row moves the origin by another means. In Leading, T* and the quote operator each go down
// 14 points, so "third" stands at 600 - 28 = 572, or Y 220. In Rotate90Upright the text runs up
// the page and the page's own turn makes it level again, which is why it must pass the strict
// test.
const TOracleCase kOracleCases[] = {
    {"Td", "BT /F1 12 Tf 72 700 Td (Hello world) Tj ET", "Hello", false},
    {"Tm", "BT /F1 1 Tf 18 0 0 18 100 500 Tm (Large) Tj ET", "Large", false},
    {"Cm", "q 1 0 0 1 250 -100 cm BT /F1 9 Tf 10 400 Td (Shifted) Tj ET Q", "Shifted", false},
    {"ScaledCm", "q 3 0 0 3 0 0 cm BT /F1 4 Tf 30 100 Td (Tripled) Tj ET Q", "Tripled", false},
    {"Leading", "BT /F1 12 Tf 14 TL 72 600 Td (first) Tj T* (second) Tj (third) ' ET", "third", false},
    {"TJ", "BT /F1 11 Tf 300 650 Td [(Kerned) -120 (pair)] TJ ET", "Kerned", false},
    {"HorizontalScale", "BT /F1 12 Tf 50 Tz 400 200 Td (Narrow) Tj ET", "Narrow", false},
    {"Form", "q /Fx1 Do Q", "Formword", false},
    {"FormUnderCm", "q 0.5 0 0 0.5 100 100 cm /Fx1 Do Q", "Formword", false},
    {"Rotated", "BT /F1 12 Tf 0 1 -1 0 300 200 Tm (Turned) Tj ET", "Turned", true},
    {"OffsetBox", "BT /F1 12 Tf 300 300 Td (Offset) Tj ET", "Offset", false, "", "[50 -30 500 700]"},
    // Pages shown turned: positions are those of the page as shown.
    {"Rotate90", "BT /F1 12 Tf 100 500 Td (Quarter) Tj ET", "Quarter", true, "/Rotate 90"},
    {"Rotate180", "BT /F1 12 Tf 100 500 Td (Half) Tj ET", "Half", true, "/Rotate 180"},
    {"Rotate270", "BT /F1 12 Tf 100 500 Td (Three) Tj ET", "Three", true, "/Rotate -90", "[10 20 600 800]"},
    {"Rotate90Upright", "BT /F1 12 Tf 0 1 -1 0 300 200 Tm (Upright) Tj ET", "Upright", false, "/Rotate 90"},
    {"Slanted", "BT /F1 12 Tf 0.7071 0.7071 -0.7071 0.7071 100 100 Tm (Slanted) Tj ET", "Slanted", true},
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PositionsAgainstPdfToText, ::testing::ValuesIn(kOracleCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
