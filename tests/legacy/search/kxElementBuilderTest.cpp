/*
 * Builds small one-page PDFs in memory and checks the elements that the page parser makes of their
 * text, forms, paths and images. LoadPage turns a TTestPage into a loaded document, Elements()
 * parses the page for a mask of element kinds, and ElementsOf picks one type out of the result.
 * The picked pointers refer to objects the list owns, so each test keeps the list in a variable
 * while it uses them. The page is 792 points high and element positions count Y downwards from its
 * top, which is why expected values appear as 792 minus the PDF coordinate.
 */
#include "legacy/search/kxElementBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "legacy/search/kxContentPath.h"
#include "platform/rtl/Exception.h"
#include "legacy/search/kxXObjectLoader.h"
#include "legacy/search/kxXObjects.h"
#include "tests/legacy/search/kxElementsTestDocs.h"

using namespace legacy;
using namespace elementstest;

namespace {

std::string Utf8(const rtl::WideString& AText) { return rtl::WideToAnsi(AText); }

// ---------------------------------------------------------------- text positions

struct TPositionCase {
  const char* Name;
  const char* Content;
  int Index;  // which text element
  const char* Text;
  // Expected origin in points, with Y measured from the top of the page: a baseline at 700 in PDF
  // coordinates is 792 - 700 = 92.
  double X, Y;
};

class TextPositions : public ::testing::TestWithParam<TPositionCase> {};

TEST_P(TextPositions, ElementStandsAtTheTextOrigin) {
  const TPositionCase& c = GetParam();
  auto doc = LoadPage(TTestPage(c.Content));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  // Stops the test before the index below could run past the end when the content gave fewer runs
  // than expected.
  ASSERT_GT(static_cast<int>(texts.size()), c.Index) << c.Content;
  const TkxPDFTextElement& e = *texts[static_cast<size_t>(c.Index)];
  EXPECT_EQ(Utf8(e.Text), c.Text);
  EXPECT_EQ(Utf8(e.RawText), c.Text);
  // Counting bytes gives the number of characters only because the texts in the table are plain
  // ASCII.
  EXPECT_EQ(e.CharCount, static_cast<int32_t>(std::string(c.Text).size()));
  EXPECT_NEAR(e.X, c.X, 1e-3);
  EXPECT_NEAR(e.Y, c.Y, 1e-3);
  EXPECT_EQ(e.PageNumber, 1);
  EXPECT_EQ(e.FontResourceName, "/F1");
  EXPECT_DOUBLE_EQ(e.WorldTransform.dx(), e.X);
  EXPECT_DOUBLE_EQ(e.WorldTransform.dy(), e.Y);
}

// Each row reaches its origin by another route. RotatedCm maps (50, 20) through 0 1 -1 0 500 100
// to x = 500 - 20 = 480 and y = 100 + 50 = 150, so Y is 642. In the TD row the operator also sets
// the leading to 20, so T* drops another 20: 700 - 40 = 660 gives 132. SecondTjSpaced adds the
// widths 6.67 and 2.78, twice the character spacing of 2 and one word spacing of 3. A TJ number of
// -1000 at size 10 moves the text 10 to the right.
const TPositionCase kPositionCases[] = {
    {"Td", "BT /F1 12 Tf 72 700 Td (Hello) Tj ET", 0, "Hello", 72, 92},
    {"CmThenTd", "1 0 0 1 100 700 cm BT /F1 12 Tf 0 0 Td (A) Tj ET", 0, "A", 100, 92},
    {"Tm", "BT /F1 1 Tf 12 0 0 12 50 600 Tm (B) Tj ET", 0, "B", 50, 192},
    {"ScaledCm", "2 0 0 2 0 0 cm BT /F1 6 Tf 36 350 Td (C) Tj ET", 0, "C", 72, 92},
    {"TmAfterCm", "1 0 0 1 10 20 cm BT /F1 12 Tf 1 0 0 1 62 680 Tm (D) Tj ET", 0, "D", 72, 92},
    {"Rotated", "BT /F1 12 Tf 0 1 -1 0 300 400 Tm (R) Tj ET", 0, "R", 300, 392},
    {"RotatedCm", "0 1 -1 0 500 100 cm BT /F1 12 Tf 50 20 Td (S) Tj ET", 0, "S", 480, 642},
    {"TStar", "BT /F1 12 Tf 14 TL 72 700 Td (L1) Tj T* (L2) Tj ET", 1, "L2", 72, 106},
    {"TD", "BT /F1 12 Tf 72 700 Td (L1) Tj 0 -20 TD (L2) Tj T* (L3) Tj ET", 2, "L3", 72, 132},
    // ' and " move to the next line before they show.
    {"Quote", "BT /F1 12 Tf 14 TL 72 700 Td (L1) Tj (L2) ' ET", 1, "L2", 72, 106},
    {"DoubleQuote", "BT /F1 12 Tf 14 TL 72 700 Td (L1) Tj 2 1 (L2) \" ET", 1, "L2", 72, 106},
    // A string starts where the one shown before it ends (A is 0.667 of the size wide).
    {"SecondTj", "BT /F1 12 Tf 72 700 Td (A) Tj (B) Tj ET", 1, "B", 80.004, 92},
    {"SecondTjSpaced", "BT /F1 10 Tf 2 Tc 3 Tw 72 700 Td (A ) Tj (B) Tj ET", 1, "B", 72 + 6.67 + 2.78 + 4 + 3, 92},
    {"AfterTJ", "BT /F1 10 Tf 72 700 Td [(A) -1000 (A)] TJ (B) Tj ET", 1, "B", 72 + 6.67 + 10 + 6.67, 92},
    {"LeadingTJNumbers", "BT /F1 10 Tf 72 700 Td [-500 () -500 (A)] TJ ET", 0, "A", 82, 92},
    {"ScaledAdvance", "BT /F1 10 Tf 50 Tz 72 700 Td (A) Tj (B) Tj ET", 1, "B", 72 + 3.335, 92},
    {"TdFromLineStart", "BT /F1 12 Tf 72 700 Td (AAAA) Tj 100 0 Td (B) Tj ET", 1, "B", 172, 92},
    {"QRestores", "q 1 0 0 1 100 100 cm Q BT /F1 12 Tf 72 700 Td (E) Tj ET", 0, "E", 72, 92},
};

// The names become part of the test names, so GoogleTest needs them unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, TextPositions, ::testing::ValuesIn(kPositionCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(TextElements, FieldsOfARun) {
  auto doc = LoadPage(TTestPage("0 0 1 rg BT /F1 12 Tf 2 Tc 72 700 Td [(Hel) -250 (lo)] TJ ET"));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 1u);
  const TkxPDFTextElement& e = *texts[0];
  EXPECT_EQ(Utf8(e.Text), "Hello");
  EXPECT_EQ(e.Color, 0xFF0000);  // blue, red in the low byte
  EXPECT_EQ(e.Font.Color, e.Color);
  EXPECT_EQ(e.Font.Size, 12);
  EXPECT_DOUBLE_EQ(e.CharSpacing, 2);
  EXPECT_TRUE(e.UseWidths);  // TJ with a standard Type 1 font
  // Adjustments are indexed by character: (Hel) takes 0 to 2, so the -250 in front of (lo) is
  // found at 3. The size is asserted first because the next line reads that entry.
  ASSERT_GE(e.TJAdjustments.size(), 4u);
  EXPECT_DOUBLE_EQ(e.TJAdjustments[3], -250);
  EXPECT_EQ(e.WorldAngle, 0);
  EXPECT_DOUBLE_EQ(e.WorldScaleX, 1);
}

TEST(TextElements, WidthsSizeAndParseOfARun) {
  // The size 12.5 sits exactly between two integers, so it tells rounding to even (12) from
  // rounding up (13). The text around the form shows which parse a run belongs to.
  TTestPage s("BT /F1 12.5 Tf 72 700 Td (Ab) Tj ET /Fx1 Do BT /F1 12 Tf (c) Tj ET");
  s.Resources = "/XObject << /Fx1 10 0 R >>";
  s.Objects[10] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (x) Tj ET";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_DOUBLE_EQ(texts[0]->FontSize, 12.5);
  EXPECT_EQ(texts[0]->Font.Size, 12);  // rounded, halves to even
  EXPECT_EQ(texts[0]->CharWidths, (std::vector<int32_t>{667, 556}));  // Helvetica A and b
  EXPECT_EQ(texts[0]->ParseSerial, 1);
  EXPECT_EQ(texts[1]->ParseSerial, 2);  // the form's run
  // The serial belongs to the content being parsed and is not a running counter, so the page's
  // text has 1 again once the form is done.
  EXPECT_EQ(texts[2]->ParseSerial, 1);
}

// What counts is the spacing in force and not whether the operator occurred: 0 Tw leaves the flag
// off, 1 Tw turns it on.
TEST(TextElements, UseWidthsOnlyForSpacedOrArrayText) {
  auto doc = LoadPage(TTestPage("BT /F1 12 Tf 72 700 Td (plain) Tj 0 Tw (zero) Tj 1 Tw (spaced) Tj ET"));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_FALSE(texts[0]->UseWidths);
  EXPECT_FALSE(texts[1]->UseWidths);
  EXPECT_TRUE(texts[2]->UseWidths);
}

TEST(TextElements, AnglesAndScalesOfTheTransforms) {
  auto doc = LoadPage(TTestPage("3 0 0 3 0 0 cm BT /F1 4 Tf 0 1 -1 0 100 100 Tm (R) Tj ET"));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 1u);
  // The current transformation: scaled by 3, no rotation.
  EXPECT_EQ(texts[0]->Angle, 0);
  EXPECT_DOUBLE_EQ(texts[0]->ScaleX, 3);
  EXPECT_DOUBLE_EQ(texts[0]->ScaleY, 3);
  // The text origin adds the quarter turn.
  const TkxDecomposedMatrix w = DecomposeMatrix(0, -3, 3, 0);
  EXPECT_EQ(texts[0]->WorldAngle, w.Angle);
  EXPECT_NEAR(texts[0]->X, 300, 1e-3);
  EXPECT_NEAR(texts[0]->Y, 492, 1e-3);
}

TEST(TextElements, NoTextKindNoTextElements) {
  auto doc = LoadPage(TTestPage("BT /F1 12 Tf 72 700 Td (Hello) Tj ET 0 0 m 10 10 l S"));
  EXPECT_TRUE(doc->Elements(cElementPaths)->Count() == 1);
  // An empty mask still returns a list object, with nothing in it.
  EXPECT_TRUE(doc->Elements(0)->IsEmpty());
}

// ---------------------------------------------------------------- form XObjects

TTestPage FormPage(const std::string& APageContent, const std::string& AFormEntries, const std::string& AFormContent) {
  TTestPage s;
  s.Content = APageContent;
  s.Resources = "/XObject << /Fx1 10 0 R >>";
  s.Objects[10] = "STREAM /Type /XObject /Subtype /Form /BBox [0 0 500 500] " + AFormEntries +
                  " /Resources << /Font << /F1 4 0 R >> >>\n" + AFormContent;
  return s;
}

TEST(FormXObjects, TextInsideAFormIsPlacedThroughItsMatrix) {
  auto doc = LoadPage(FormPage("q /Fx1 Do Q BT /F1 12 Tf 72 700 Td (After) Tj ET", "/Matrix [2 0 0 2 100 100]",
                               "BT /F1 10 Tf 10 20 Td (Form) Tj ET"));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(Utf8(texts[0]->Text), "Form");
  // The form's matrix doubles and then shifts: 2 * 10 + 100 = 120 across and 2 * 20 + 100 = 140
  // up.
  EXPECT_NEAR(texts[0]->X, 120, 1e-3);
  EXPECT_NEAR(texts[0]->Y, 792 - 140, 1e-3);
  EXPECT_DOUBLE_EQ(texts[0]->ScaleX, 2);
  // The page's state is back after the form.
  EXPECT_EQ(Utf8(texts[1]->Text), "After");
  EXPECT_NEAR(texts[1]->X, 72, 1e-3);
  EXPECT_NEAR(texts[1]->Y, 92, 1e-3);
}

TEST(FormXObjects, FormUnderACmAndWithoutMatrix) {
  // Without a /Matrix the form's coordinates go straight through the page's cm: (10, 20) lands on
  // (60, 70).
  auto doc = LoadPage(FormPage("1 0 0 1 50 50 cm /Fx1 Do", "", "BT /F1 10 Tf 10 20 Td (Form) Tj ET"));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0]->X, 60, 1e-3);
  EXPECT_NEAR(texts[0]->Y, 792 - 70, 1e-3);
}

TEST(FormXObjects, RotatedForm) {
  auto doc = LoadPage(FormPage("/Fx1 Do", "/Matrix [0 1 -1 0 300 300]", "BT /F1 10 Tf 10 0 Td (Up) Tj ET"));
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 1u);
  // (10, 0) of the form is (300, 310) of the page.
  EXPECT_NEAR(texts[0]->X, 300, 1e-3);
  EXPECT_NEAR(texts[0]->Y, 792 - 310, 1e-3);
}

// The form's second Do names the form that is still running. It has to be ignored there, or the
// parse would call itself again and again.
TEST(FormXObjects, AFormThatRunsItselfRunsOnce) {
  auto doc = LoadPage(FormPage("/Fx1 Do", "/Resources << /XObject << /Fx1 10 0 R >> /Font << /F1 4 0 R >> >>",
                               "BT /F1 10 Tf 10 20 Td (Self) Tj ET /Fx1 Do"));
  auto list = doc->Elements(cElementText);
  EXPECT_EQ(ElementsOf<TkxPDFTextElement>(*list).size(), 1u);
}

TEST(FormXObjects, MutualFormsStopAtTheCycle) {
  TTestPage s;
  s.Content = "/Fa Do /Fb Do";
  s.Resources = "/XObject << /Fa 10 0 R /Fb 11 0 R >>";
  s.Objects[10] = "STREAM /Subtype /Form /Resources << /XObject << /Fb 11 0 R >> /Font << /F1 4 0 R >> >>\n"
                  "BT /F1 10 Tf 0 0 Td (A) Tj ET /Fb Do";
  s.Objects[11] = "STREAM /Subtype /Form /Resources << /XObject << /Fa 10 0 R >> /Font << /F1 4 0 R >> >>\n"
                  "BT /F1 10 Tf 0 0 Td (B) Tj ET /Fa Do";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  std::string seen;
  for (auto* t : ElementsOf<TkxPDFTextElement>(*list)) seen += Utf8(t->Text);
  // Fa runs Fb (whose Fa stops), then the page runs Fb, which runs Fa (whose Fb stops).
  EXPECT_EQ(seen, "ABBA");
}

TEST(FormXObjects, NestingIsBounded) {
  TTestPage s;
  s.Content = "/F10 Do";
  s.Resources = "/XObject << /F10 10 0 R >>";
  // Eight forms more than the bound, and each a different object, so the nesting limit ends the
  // chain and not the check for a form that runs itself.
  const int kForms = cMaxFormNesting + 8;
  for (int i = 0; i < kForms; ++i) {
    const int n = 10 + i;
    s.Objects[n] = "STREAM /Subtype /Form /Resources << /XObject << /F" + std::to_string(n + 1) + " " +
                   std::to_string(n + 1) + " 0 R >> /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (x) Tj ET /F" +
                   std::to_string(n + 1) + " Do";
  }
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  // Each form shows its x before it calls the next one, so the number of runs equals the depth
  // that was reached.
  EXPECT_EQ(static_cast<int>(ElementsOf<TkxPDFTextElement>(*list).size()), cMaxFormNesting);
}

TEST(FormXObjects, FormsCallingEachOtherManyTimesOverStop) {
  // Each level calls the next 40 times: 40^6 runs unbounded.
  TTestPage s;
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "/N Do ";
  s.Content = forty;
  s.Resources = "/XObject << /N 10 0 R >>";
  for (int level = 0; level < 6; ++level) {
    // The name /N is the same at each level but leads to the next object through the form's own
    // resources. No form calls one that is still running and the chain is short, so the total
    // number of runs is what has to be limited.
    const int n = 10 + level;
    s.Objects[n] = "STREAM /Subtype /Form /Resources << /XObject << /N " + std::to_string(n + 1) +
                   " 0 R >> /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (x) Tj ET " + forty;
  }
  s.Objects[16] = "STREAM /Subtype /Form\n";
  auto doc = LoadPage(s);
  const auto start = std::chrono::steady_clock::now();
  auto list = doc->Elements(cElementText);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_GT(list->Count(), 100);  // the deepest form is empty: most runs show nothing
  // A run of a form shows one string at most, so the number of elements cannot exceed the number
  // of form runs allowed.
  EXPECT_LE(list->Count(), cMaxFormRuns);
}

// Once Fa has ended, the lookup must be back at the resources of Fx1, where Fb is object 12. If it
// were left at the page's, Fb would be object 13 and "wrong" would appear.
TEST(FormXObjects, LaterDoInAFormStillSearchesTheFormsResources) {
  TTestPage s;
  s.Content = "/Fx1 Do";
  // The page has a form of its own under the name the form uses.
  s.Resources = "/XObject << /Fx1 10 0 R /Fb 13 0 R >>";
  s.Objects[10] = "STREAM /Subtype /Form /Resources << /XObject << /Fa 11 0 R /Fb 12 0 R >> >>\n/Fa Do /Fb Do";
  s.Objects[11] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (a) Tj ET";
  s.Objects[12] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (b) Tj ET";
  s.Objects[13] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (wrong) Tj ET";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  std::string seen;
  for (auto* t : ElementsOf<TkxPDFTextElement>(*list)) seen += Utf8(t->Text) + " ";
  EXPECT_EQ(seen, "a b ");
}

TEST(FormXObjects, AFormWithoutTheNameFallsBackToThePage) {
  TTestPage s;
  s.Content = "/Fx1 Do";
  s.Resources = "/XObject << /Fx1 10 0 R /Fy 11 0 R >>";
  // This form has no /Resources at all, so /Fy can only be found among the page's XObjects.
  s.Objects[10] = "STREAM /Subtype /Form\n/Fy Do";
  s.Objects[11] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (page) Tj ET";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  ASSERT_EQ(ElementsOf<TkxPDFTextElement>(*list).size(), 1u);
}

TEST(FormXObjects, EachFormShowsTextInItsOwnFonts) {
  TTestPage s("/Fa Do /Fb Do");
  s.Resources = "/XObject << /Fa 10 0 R /Fb 11 0 R >>";
  s.Objects[10] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\nBT /F1 10 Tf (aaa) Tj ET";
  // The same name /F1 stands for Helvetica in one form and Courier in the other. Fonts remembered
  // by name alone would give the second text widths of 556 instead of 600.
  s.Objects[11] = "STREAM /Subtype /Form /Resources << /Font << /F1 12 0 R >> >>\nBT /F1 10 Tf (bbb) Tj ET";
  s.Objects[12] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->CharWidths, (std::vector<int32_t>{556, 556, 556}));
  EXPECT_EQ(texts[1]->CharWidths, (std::vector<int32_t>{600, 600, 600}));
  EXPECT_NE(texts[0]->Font.Name, texts[1]->Font.Name);
}

TEST(FormXObjects, ADamagedFormEndsAloneAndThePageGoesOn) {
  TTestPage s("/Fx1 Do /Fx2 Do BT /F1 12 Tf 72 700 Td (page) Tj ET");
  s.Resources = "/XObject << /Fx1 10 0 R /Fx2 11 0 R >>";
  // Tf needs a font name and a size. With only the size there the form's parse ends, so "before"
  // is kept and "after" is never shown.
  s.Objects[10] = "STREAM /Subtype /Form /Resources << /Font << /F1 4 0 R >> >>\n"
                  "BT /F1 10 Tf (before) Tj ET BT 11 Tf (after) Tj ET";
  // The letters zz are no hexadecimal digits, so this form contributes no text, and the page must
  // still reach its own.
  s.Objects[11] = "STREAM /Subtype /Form /Filter /ASCIIHexDecode\nzz>";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  std::string seen;
  for (auto* t : ElementsOf<TkxPDFTextElement>(*list)) seen += Utf8(t->Text) + " ";
  EXPECT_EQ(seen, "before page ");
  // The page's own content still raises.
  auto bad = LoadPage(TTestPage("BT 11 Tf (x) Tj ET"));
  EXPECT_THROW(bad->Elements(cElementText), rtl::EListError);
}

TEST(FormXObjects, AFormWithoutResourcesShowsTextInThePagesFonts) {
  TTestPage s("/Fx1 Do");
  s.Resources = "/XObject << /Fx1 10 0 R >>";
  // The form brings no fonts, so /F1 has to be looked up in the resources of the page that runs
  // it.
  s.Objects[10] = "STREAM /Subtype /Form\nBT /F1 10 Tf 5 5 Td (Old) Tj ET";
  auto doc = LoadPage(s);
  auto list = doc->Elements(cElementText);
  const auto texts = ElementsOf<TkxPDFTextElement>(*list);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(Utf8(texts[0]->Text), "Old");
}

// When images are asked for, Do on a form yields a placeholder: an image element with no items and
// page number 0. Code that walks the list must check Items before it takes one. The page's line is
// listed although nothing paints it, because the l operator creates the element.
TEST(FormXObjects, AFormInImageModeGivesAnElementWithoutItems) {
  auto doc = LoadPage(FormPage("/Fx1 Do 0 0 m 5 5 l", "", "0 0 m 10 10 l S"));
  auto list = doc->Elements(cElementImages | cElementPaths);
  ASSERT_EQ(list->Count(), 2);
  auto* image = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Items->IsEmpty());
  EXPECT_EQ(image->PageNumber, 0);
  // The form's own path is drawn, not listed.
  EXPECT_NE(dynamic_cast<TkxPDFLineElement*>(list->GetItem(1)), nullptr);
}

// ---------------------------------------------------------------- paths

TEST(PathElements, LinesAtTheCurrentTransformation) {
  auto doc = LoadPage(TTestPage("2 0 0 2 10 20 cm 0 0 m 10 0 l 10 10 l h S"));
  auto list = doc->Elements(cElementPaths);
  const auto lines = ElementsOf<TkxPDFLineElement>(*list);
  // The h that closes the path adds no element, so the two l operators account for both lines.
  ASSERT_EQ(lines.size(), 2u);
  for (auto* l : lines) {
    // X and Y are the origin of the transformation, not a point of the line, so both lines share
    // (10, 792 - 20).
    EXPECT_NEAR(l->X, 10, 1e-4);
    EXPECT_NEAR(l->Y, 772, 1e-4);
    EXPECT_DOUBLE_EQ(l->ScaleX, 2);
    // The S comes after both segments, so painting has to mark elements that are already in the
    // list.
    EXPECT_TRUE(l->Stroked);
    EXPECT_FALSE(l->Filled);
  }
}

TEST(PathElements, RectangleKeepsItsNormalisedCorner) {
  // The height of -40 takes the box from y 20 to y -20, and the corner kept is the one at the left
  // and at -20. The B belongs to the path before the rectangle.
  auto doc = LoadPage(TTestPage("3 w 1 0 0 RG 0 1 0 rg 0 0 m 1 1 l 2 2 l B 10 20 30 -40 re"));
  auto list = doc->Elements(cElementPaths);
  const auto rects = ElementsOf<TkxPDFRectangleElement>(*list);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_DOUBLE_EQ(rects[0]->X2, 10);
  EXPECT_DOUBLE_EQ(rects[0]->Y2, -20);
  EXPECT_TRUE(rects[0]->Filled);  // the B before it
  EXPECT_DOUBLE_EQ(rects[0]->LineWidth, 3);
  // Red is in the low byte, so 1 0 0 RG becomes 0x0000FF.
  EXPECT_EQ(rects[0]->StrokeColor, 0x0000FF);
  EXPECT_EQ(rects[0]->FillColor, 0x00FF00);
  EXPECT_FALSE(rects[0]->ZeroLineWidth);
}

TEST(PathElements, CurvesTakeTheirFourPoints) {
  // The points keep path coordinates with only the sign of Y turned, so (5, 5) becomes (5, -5);
  // the page height does not enter. The v operator names no first control point and takes the
  // current point for it.
  auto doc = LoadPage(TTestPage("0 w 5 5 m 1 2 3 4 6 7 c 8 9 10 11 v"));
  auto list = doc->Elements(cElementPaths);
  const auto curves = ElementsOf<TkxPDFCurveElement>(*list);
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0]->Points.size(), 4u);
  EXPECT_DOUBLE_EQ(curves[0]->Points[0].X, 5);
  EXPECT_DOUBLE_EQ(curves[0]->Points[0].Y, -5);
  EXPECT_DOUBLE_EQ(curves[0]->Points[1].Y, -2);
  EXPECT_DOUBLE_EQ(curves[0]->Points[3].X, 6);
  EXPECT_DOUBLE_EQ(curves[0]->X2, 6);
  EXPECT_DOUBLE_EQ(curves[0]->Y2, -7);
  EXPECT_TRUE(curves[0]->ZeroLineWidth);
  // A curve element opens the path but moves no point: the next segment starts at the
  // last point, which no segment has set yet.
  EXPECT_DOUBLE_EQ(curves[1]->Points[0].X, 0);
  EXPECT_DOUBLE_EQ(curves[1]->Points[1].X, 0);
  EXPECT_DOUBLE_EQ(curves[1]->Points[2].X, 8);
  EXPECT_DOUBLE_EQ(curves[1]->Points[3].Y, -11);
}

// ---------------------------------------------------------------- images

TTestPage ImagePage(const std::string& AContent, const std::string& AImageEntries, const std::string& AData) {
  TTestPage s;
  s.Content = AContent;
  s.Resources = "/XObject << /Im1 10 0 R >>";
  s.Objects[10] = "STREAM /Type /XObject /Subtype /Image " + AImageEntries + "\n" + AData;
  return s;
}

TEST(ImageElements, SampleImageWithItsPlace) {
  // Four RGB samples, row by row: red, green, then blue, white. The length is given because the
  // data contains NUL bytes.
  const std::string rgb = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  auto doc = LoadPage(ImagePage("q 100 0 0 50 10 20 cm /Im1 Do Q",
                                "/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB", rgb));
  auto list = doc->Elements(cElementImages | cElementText);
  ASSERT_EQ(list->Count(), 1);
  auto* e = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->Items->Count(), 1);
  const TkxPDFImageItem& item = *e->Items->GetItem(e->ItemIndex);
  EXPECT_EQ(item.Kind, cImageFromSamples);
  EXPECT_EQ(item.Name, "/Im1");
  EXPECT_EQ(item.Width, 2);
  EXPECT_EQ(item.Height, 2);
  EXPECT_EQ(item.Bitmap.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(item.Bitmap.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(item.Bitmap.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(e->PageNumber, 1);
  EXPECT_NEAR(e->X, 10, 1e-4);
  EXPECT_NEAR(e->Y, 772, 1e-4);
  EXPECT_DOUBLE_EQ(e->ScaleX, 100);
  // The place is the lower left corner of the image, 792 - 20 = 772, and the negative scale makes
  // it extend upwards from there with Y pointing down.
  EXPECT_DOUBLE_EQ(e->ScaleY, -50);
}

TEST(ImageElements, JpegDataIsKeptAsItIs) {
  // These bytes have JPEG markers at both ends but could not be decoded, so finding them unchanged
  // shows that the data is passed on without decoding.
  const std::string jpeg = "\xFF\xD8\xFF\xE0 not really a jpeg \xFF\xD9";
  auto doc = LoadPage(ImagePage("/Im1 Do", "/Width 8 /Height 8 /BitsPerComponent 8 /Filter /DCTDecode", jpeg));
  auto list = doc->Elements(cElementImages);
  ASSERT_EQ(list->Count(), 1);
  auto* e = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_EQ(e->Items->Count(), 1);
  EXPECT_EQ(e->Items->GetItem(0)->Kind, cImageJPEG);
  EXPECT_EQ(e->Items->GetItem(0)->JPEGData, jpeg);
}

// A known image that cannot be decoded still leaves an element in the list, only without items, so
// its place on the page is not lost.
TEST(ImageElements, UnsupportedFiltersGiveAnEmptyElement) {
  auto doc = LoadPage(
      ImagePage("/Im1 Do /Nothing Do", "/Width 1 /Height 1 /BitsPerComponent 8 /Filter [/ASCII85Decode /FlateDecode]", "xyz"));
  auto list = doc->Elements(cElementImages);
  // The unknown name gives no element at all.
  ASSERT_EQ(list->Count(), 1);
  auto* e = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Items->IsEmpty());
}

TEST(ImageElements, HostileSizesGetNoBitmap) {
  // Two million squared is 4 * 10^12 samples, far beyond a 32-bit count, while the stream holds
  // three bytes. The size must be refused before memory is taken for it.
  auto doc = LoadPage(ImagePage("/Im1 Do", "/Width 2000000 /Height 2000000 /BitsPerComponent 8", "abc"));
  auto list = doc->Elements(cElementImages);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_TRUE(dynamic_cast<TkxPDFImageElement*>(list->GetItem(0))->Items->IsEmpty());
}

// With only text asked for, Do on an image adds nothing to the list and the text after it is still
// read.
TEST(ImageElements, DrawingModeDoesNotBuildImages) {
  auto doc = LoadPage(ImagePage("/Im1 Do BT /F1 12 Tf 72 700 Td (T) Tj ET",
                                "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "x"));
  auto list = doc->Elements(cElementText);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_NE(dynamic_cast<TkxPDFTextElement*>(list->GetItem(0)), nullptr);
}

// ---------------------------------------------------------------- damaged content

TEST(DamagedContent, RandomOperatorSoupEndsCleanly) {
  // The mix holds operators without their operands, unbalanced brackets and 1e39, which does not
  // fit a float. Names of the form and the image appear twice so that Do meets a real object more
  // often.
  static const char* const kPieces[] = {"q", "Q", "BT", "ET", "(a b)", "[(x) -300 (y)]", "<41>", "/F1", "12", "Tf",
                                        "Tj", "TJ", "'", "\"", "cm", "Tm", "Td", "TD", "T*", "Tz", "50", "-1", "0",
                                        "1e39", "1", "2", "3", "4", "5", "6", "7", "8", "/Fx1", "/Im1", "/Fx1", "/Im1", "/Nope", "Do", "m", "l", "c", "v", "y", "re", "S",
                                        "f", "B", "n", "W", "gs", "rg", "cs", "sc", "BI", "ID", "EI", "[", "]", "<<",
                                        ">>", "\n", " "};
  TTestPage s;
  s.Resources = "/XObject << /Fx1 10 0 R /Im1 11 0 R >>";
  // The form calls itself and the image, so random pages also reach the cycle check and the fax
  // decoder with junk data.
  s.Objects[10] = "STREAM /Subtype /Form /Matrix [1 0 0 1 5 5] /Resources << /XObject << /Fx1 10 0 R /Im1 11 0 R >> "
                  "/Font << /F1 4 0 R >> >>\nBT /F1 9 Tf (form) Tj ET /Im1 Do /Fx1 Do";
  s.Objects[11] = "STREAM /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 1 /Filter /CCITTFaxDecode "
                  "/DecodeParms << /K -1 >>\n\x12\x34\x56";
  // The seed is fixed and the values are reduced with % because the standard defines the output of
  // mt19937 but not that of the distributions. The same pages therefore come up on each platform.
  std::mt19937 rng(2024);
  int completed = 0;
  for (int round = 0; round < 400; ++round) {
    std::string content;
    const int n = static_cast<int>(rng() % 120);
    for (int i = 0; i < n; ++i) {
      content += kPieces[rng() % std::size(kPieces)];
      content += ' ';
    }
    s.Content = content;
    // Loading stays outside the try block: the file around the random content is well formed, so
    // only the parse of the elements may throw.
    auto doc = LoadPage(s);
    try {
      auto list = doc->Elements(cElementText | cElementImages | cElementPaths | cElementWidgets);
      // Page number 0 is allowed because a form met while images are collected gives an element
      // that carries it.
      for (const auto& e : *list) EXPECT_EQ(e->PageNumber == 0 || e->PageNumber == 1, true);
      ++completed;
    } catch (const rtl::Exception&) {
      // Too few operands and numbers that are none end the parse; that is all.
    }
  }
  // If nearly each page threw, the loop would exercise little beyond the first error, so some must
  // be read to the end.
  EXPECT_GT(completed, 10);
  std::cout << completed << " of 400 pages read to the end\n";
}

}  // namespace
