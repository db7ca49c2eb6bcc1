// Drawing widget appearances after the page's content, through the command-log device:
// which widgets are drawn (hidden and invisible ones and other annotations are not), in
// which state (the field's value over /AS, radio kids with their parent's value), with
// which resources (the page's fonts lent to appearances without fonts), and where:
// positions and order against MuPDF's trace on plain, shifted, cropped and rotated pages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/PDXObject.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/WidgetRenderingSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

// Object numbers of FormPage: the page's content, the page's font, then the objects of
// the case.
constexpr uint32_t kContent = 4;
constexpr uint32_t kPageFont = 5;

// A one-page file whose content fills a small square, with /Annots AAnnots, the objects
// AObjects and an /AcroForm listing AFields (none when AFields is null). APageEntries go
// into the page dictionary; without their own, the page has /MediaBox [0 0 200 200],
// that content and resources holding the font F1.
std::string FormPage(const std::string& AAnnots, const std::map<uint32_t, std::string>& AObjects,
                     const char* AFields = "", const std::string& APageEntries = "") {
  std::map<uint32_t, std::string> objects = AObjects;
  const auto given = [&](const char* AKey) { return APageEntries.find(AKey) != std::string::npos; };
  const std::string form = AFields ? std::string(" /AcroForm << /Fields [") + AFields + "] >>" : std::string();
  objects[1] = "<< /Type /Catalog /Pages 2 0 R" + form + " >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  std::string page = "<< /Type /Page /Parent 2 0 R " + APageEntries;
  if (!given("/MediaBox")) page += " /MediaBox [0 0 200 200]";
  if (!given("/Contents")) page += " /Contents 4 0 R";
  if (!given("/Resources")) page += " /Resources << /Font << /F1 " + std::to_string(kPageFont) + " 0 R >> >>";
  objects[3] = page + " /Annots [" + AAnnots + "] >>";
  objects[kContent] = pagetest::StreamObject("0 0 1 rg 2 2 6 6 re f");
  objects[kPageFont] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  return pagetest::BuildNumberedPdf(objects);
}

// An appearance form over [0 0 20 10] filling its box; AEntries go into its dictionary.
std::string Appearance(const std::string& AEntries = "", const std::string& AContent = "1 0 0 rg 0 0 20 10 re f") {
  return pagetest::StreamObject(AContent, "/Type /XObject /Subtype /Form /BBox [0 0 20 10] " + AEntries);
}

// A text-field widget merged with its field, named ANname, drawing the appearance
// AAppearance at ARect.
std::string TextWidget(const std::string& AName, const std::string& ARect, uint32_t AAppearance,
                       const std::string& AEntries = "") {
  return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + AName + ") /Rect [" + ARect + "] /AP << /N " +
         std::to_string(AAppearance) + " 0 R >> " + AEntries + " >>";
}

// Records, for each appearance the page draws, its object number and whether the font
// F1 (the page's) and F9 are found through its resources, then runs it as the
// command-log device does.
class TWidgetDevice : public testsupport::TCommandLogDevice {
public:
  std::vector<uint32_t> Drawn;
  std::vector<std::string> Fonts;

  void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) override {
    if (AForm && AForm->GetBaseObject()) {
      Drawn.push_back(AForm->GetBaseObject()->GetObjNumber());
      TkxPDResource* resources = AForm->GetResources();
      std::string fonts;
      for (const char* name : {"F1", "F9"})
        if (resources && resources->LookUpFont(name)) fonts += fonts.empty() ? name : std::string(" ") + name;
      Fonts.push_back(fonts);
    }
    TCommandLogDevice::DrawFormXObject(AState, AForm);
  }
};

struct TShown {
  std::vector<uint32_t> Drawn;  // appearances of the page's own widgets, in order
  std::vector<std::string> Fonts;
  std::vector<std::string> Names;
};

// The appearances that page 1 draws with annotations on or off; nested forms inside
// appearances (numbers of 90 and more) are left out.
TShown Show(const std::string& APdf, bool AAnnots = true) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", APdf);
  TWidgetDevice device;
  widgettest::DisplayPage(*doc, device, 1, AAnnots);
  TShown shown;
  for (size_t i = 0; i < device.Drawn.size(); ++i)
    if (device.Drawn[i] < 90) {
      shown.Drawn.push_back(device.Drawn[i]);
      shown.Fonts.push_back(device.Fonts[i]);
    }
  shown.Names = device.Names();
  return shown;
}

using TNumbers = std::vector<uint32_t>;

}  // namespace

TEST(WidgetRenderingTest, HiddenAndInvisibleWidgetsAreSkipped) {
  struct TCase {
    const char* Flags;
    bool Drawn;
  };
  // Bit 1 invisible, bit 2 hidden; print (4) and no-view (32) do not matter here, and a
  // flag word that is no integer is no flag word.
  const TCase cases[] = {{"", true},        {"/F 4", true},  {"/F 2", false},   {"/F 1", false},
                         {"/F 6", false},   {"/F 32", true}, {"/F 2.0", true},  {"/F (2)", true}};
  for (const TCase& c : cases) {
    const TShown shown = Show(FormPage("10 0 R", {{10, TextWidget("a", "20 20 40 30", 11, c.Flags)},
                                                  {11, Appearance()}}, "10 0 R"));
    EXPECT_EQ(shown.Drawn, c.Drawn ? TNumbers{11} : TNumbers{}) << c.Flags;
  }
}

TEST(WidgetRenderingTest, EachWidgetGetsAStateOfItsOwnPlacedAtItsRect) {
  const TShown shown = Show(FormPage("10 0 R", {{10, TextWidget("a", "30 40 50 50", 11)}, {11, Appearance()}}, "10 0 R"));
  const std::vector<std::string> expected = {"ResetDevice", "SaveState", "UpdateCTM", "DrawFormXObject"};
  auto start = std::find(shown.Names.begin(), shown.Names.end(), "ResetDevice");
  ASSERT_NE(start, shown.Names.end());
  EXPECT_EQ(std::vector<std::string>(start, start + 4), expected);
  // The form's run is wrapped in its own save and restore; the widget's restore comes
  // last before the page ends.
  EXPECT_EQ(shown.Names[shown.Names.size() - 2], "RestoreState");
  EXPECT_EQ(shown.Names.back(), "EndPage");

  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", FormPage("10 0 R", {{10, TextWidget("a", "30 40 50 50", 11)},
                                                                     {11, Appearance()}}, "10 0 R"));
  testsupport::TCommandLogDevice device;
  widgettest::DisplayPage(*doc, device, 1, true);
  const auto updates = device.Only({"UpdateCTM"});
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.front()->Text, "UpdateCTM [1 0 0 1 30 40] ctm=[1 0 0 1 30 40]");
  const auto fills = device.Only({"Fill"});
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[1]->CTM.GetDx(), 30);
  EXPECT_EQ(fills[1]->CTM.GetDy(), 40);
}

TEST(WidgetRenderingTest, OnlyWidgetsAreDrawn) {
  // A link and a square with appearances of their own, a text field, and entries that
  // are no dictionaries.
  const TShown shown = Show(FormPage("12 0 R 13 0 R 10 0 R 14 0 R null", {
      {10, TextWidget("a", "20 20 40 30", 11)}, {11, Appearance()},
      {12, "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /AP << /N 11 0 R >> >>"},
      {13, "<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /AP << /N 11 0 R >> >>"},
      {14, "[1 2 3]"}}, "10 0 R"));
  EXPECT_EQ(shown.Drawn, (TNumbers{11}));
}

TEST(WidgetRenderingTest, StatesFollowTheFieldValue) {
  const std::string states = "/AP << /N << /Yes 20 0 R /Off 21 0 R /Choice2 22 0 R >> >>";
  const std::map<uint32_t, std::string> objects = {
      // A check box merged with its widget: its value /Yes wins over /AS /Off.
      {10, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /V /Yes /AS /Off /Rect [10 10 20 20] " + states + " >>"},
      // A radio field standing in /Annots with three kids: its value names the state of
      // each kid, the kid's /Off where it has no such state.
      {11, "<< /FT /Btn /Ff 49152 /T (r) /V /Choice2 /Kids [12 0 R 13 0 R 14 0 R] >>"},
      {12, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /AS /Choice1 /Rect [30 10 40 20] "
           "/AP << /N << /Choice1 23 0 R /Off 24 0 R >> >> >>"},
      {13, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /AS /Off /Rect [50 10 60 20] " + states + " >>"},
      {14, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [70 10 80 20] /AP << /N << /Choice3 25 0 R >> >> >>"},
      // Radio kids standing in /Annots themselves carry no value: their own /AS decides.
      {15, "<< /FT /Btn /Ff 49152 /T (s) /V /Yes /Kids [16 0 R 17 0 R] >>"},
      {16, "<< /Type /Annot /Subtype /Widget /Parent 15 0 R /AS /Off /Rect [10 30 20 40] " + states + " >>"},
      {17, "<< /Type /Annot /Subtype /Widget /Parent 15 0 R /AS /Yes /Rect [30 30 40 40] " + states + " >>"},
      {20, Appearance()}, {21, Appearance()}, {22, Appearance()}, {23, Appearance()}, {24, Appearance()},
      {25, Appearance()}};
  const TShown shown = Show(FormPage("10 0 R 11 0 R 16 0 R 17 0 R", objects, "10 0 R 11 0 R 15 0 R"));
  EXPECT_EQ(shown.Drawn, (TNumbers{20, 24, 22, 21, 20}));

  // Without an interactive form no value is looked up: /AS decides everywhere, and the
  // radio field still hands its own value to its kids.
  const TShown noForm = Show(FormPage("10 0 R 11 0 R 16 0 R 17 0 R", objects, nullptr));
  EXPECT_EQ(noForm.Drawn, (TNumbers{21, 24, 22, 21, 20}));
}

TEST(WidgetRenderingTest, DirectWidgetsKeepTheirOwnValues) {
  const std::string states = "/AP << /N << /Yes 20 0 R /Off 21 0 R >> >>";
  const TShown shown = Show(FormPage(
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (a) /V /Off /AS /Yes /Rect [10 10 20 20] " + states + " >> "
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /V /Yes /AS /Off /Rect [30 10 40 20] " + states + " >>",
      {{20, Appearance()}, {21, Appearance()}}));
  EXPECT_EQ(shown.Drawn, (TNumbers{21, 20}));
}

TEST(WidgetRenderingTest, RenderFieldDrawsTheGivenState) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", FormPage("10 0 R", {
      {10, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /AS /Yes /Rect [10 10 20 20] "
           "/AP << /N << /Yes 20 0 R /Off 21 0 R >> >> >>"},
      {20, Appearance()}, {21, Appearance()}}, "10 0 R"));
  TkxPDBaseObject* widget = doc->GetBaseDoc()->GetObject(10);
  struct TCase {
    const char* Value;
    uint32_t Drawn;
  };
  for (const TCase& c : {TCase{"", 20}, TCase{"Off", 21}, TCase{"Maybe", 21}, TCase{"Yes", 20}}) {
    TWidgetDevice device;
    doc->GetPage(1)->RenderField(widget, c.Value, &device, 300, 300, nullptr);
    EXPECT_EQ(device.Drawn, TNumbers{c.Drawn}) << c.Value;
  }
  // Nothing for what is no annotation dictionary, or no dictionary at all.
  TWidgetDevice device;
  doc->GetPage(1)->RenderField(doc->GetBaseDoc()->GetObject(20), "", &device, 72, 72, nullptr);
  doc->GetPage(1)->RenderField(nullptr, "", &device, 72, 72, nullptr);
  EXPECT_TRUE(device.Calls.empty());
}

TEST(WidgetRenderingTest, AnnotationsOffShowMergedSignaturesOnly) {
  const std::map<uint32_t, std::string> objects = {
      {10, TextWidget("a", "10 10 30 20", 20)},
      // A signature field merged with its widget, and one whose widget is its kid.
      {11, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (s1) /Rect [40 10 60 20] /AP << /N 21 0 R >> >>"},
      {12, "<< /FT /Sig /T (s2) /Kids [13 0 R] >>"},
      {13, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [70 10 90 20] /AP << /N 22 0 R >> >>"},
      {20, Appearance()}, {21, Appearance()}, {22, Appearance()}};
  EXPECT_EQ(Show(FormPage("10 0 R 11 0 R 13 0 R", objects, "10 0 R 11 0 R 12 0 R"), false).Drawn, (TNumbers{21}));
  EXPECT_EQ(Show(FormPage("10 0 R 11 0 R 13 0 R", objects, "10 0 R 11 0 R 12 0 R"), true).Drawn,
            (TNumbers{20, 21, 22}));
}

TEST(WidgetRenderingTest, PagesWithoutContentStreamsDrawWidgetsOnlyWithAnnotations) {
  const std::string pdf = FormPage("10 0 R", {
      {10, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (s1) /Rect [40 10 60 20] /AP << /N 20 0 R >> >>"},
      {20, Appearance()}}, "10 0 R", "/Contents []");
  EXPECT_EQ(Show(pdf, true).Drawn, (TNumbers{20}));
  const TShown off = Show(pdf, false);
  EXPECT_TRUE(off.Drawn.empty());
  EXPECT_EQ(off.Names, (std::vector<std::string>{"CheckPageSlice", "StartPage", "EndPage"}));
}

TEST(WidgetRenderingTest, ThePageFontsAreLentToAppearancesWithoutFonts) {
  const TShown shown = Show(FormPage("10 0 R 11 0 R 12 0 R 13 0 R", {
      {10, TextWidget("a", "10 10 30 20", 20)}, {11, TextWidget("b", "40 10 60 20", 21)},
      {12, TextWidget("c", "70 10 90 20", 22)}, {13, TextWidget("d", "100 10 120 20", 23)},
      // Resources without fonts, without a font dictionary, no resources, own fonts.
      {20, Appearance("/Resources << /Font << >> >>", "BT /F1 8 Tf 1 1 Td (x) Tj ET")},
      {21, Appearance("/Resources << /ProcSet [/PDF] >>", "BT /F1 8 Tf 1 1 Td (x) Tj ET")},
      {22, Appearance("", "BT /F1 8 Tf 1 1 Td (x) Tj ET")},
      {23, Appearance("/Resources << /Font << /F9 5 0 R >> >>", "BT /F9 8 Tf 1 1 Td (x) Tj ET")}}, "10 0 R 11 0 R 12 0 R 13 0 R"));
  EXPECT_EQ(shown.Drawn, (TNumbers{20, 21, 22, 23}));
  EXPECT_EQ(shown.Fonts, (std::vector<std::string>{"F1", "F1", "F1", "F9"}));
}

TEST(WidgetRenderingTest, AnAppearanceWithoutResourcesDrawsWithThePageResources) {
  // The appearance paints the page's form /Fm, which it has no resources to find.
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", FormPage("10 0 R", {
      {10, TextWidget("a", "10 10 30 20", 20)}, {20, Appearance("", "/Fm Do")},
      {90, Appearance("", "0 1 0 rg 0 0 5 5 re f")}, {91, pagetest::StreamObject("")}},
      "10 0 R", "/Contents 91 0 R /Resources << /XObject << /Fm 90 0 R >> >>"));
  TWidgetDevice device;
  widgettest::DisplayPage(*doc, device, 1, true);
  EXPECT_EQ(device.Drawn, (TNumbers{20, 90}));
  const auto fills = device.Only({"Fill"});
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills.front()->G, 1);
}

TEST(WidgetRenderingTest, ABrokenAppearanceEndsItsWidgetOnly) {
  // The first appearance's data does not inflate; the second draws itself; the third
  // is sound. The page is drawn in full, and every save has its restore.
  const TShown shown = Show(FormPage("10 0 R 11 0 R 12 0 R", {
      {10, TextWidget("a", "10 10 30 20", 20)}, {11, TextWidget("b", "40 10 60 20", 21)},
      {12, TextWidget("c", "70 10 90 20", 22)},
      {20, pagetest::StreamObject("not deflated data", "/Subtype /Form /BBox [0 0 20 10] /Filter /FlateDecode")},
      {21, Appearance("/Resources << /XObject << /Me 21 0 R >> >>", "0 0 5 5 re f /Me Do")},
      {22, Appearance()}}, "10 0 R 11 0 R 12 0 R"));
  EXPECT_EQ(shown.Drawn, (TNumbers{20, 21, 21, 22}));
  EXPECT_EQ(shown.Names.back(), "EndPage");
  const auto count = [&](const char* AName) { return std::count(shown.Names.begin(), shown.Names.end(), AName); };
  EXPECT_EQ(count("SaveState"), count("RestoreState"));
}

TEST(WidgetRenderingTest, KidsLoopsEndAndEachWidgetIsDrawnOnce) {
  // Field 11 lists itself, its widget twice and field 12, whose /Kids lead back to 11.
  const TShown shown = Show(FormPage("11 0 R", {
      {11, "<< /FT /Tx /T (f) /Kids [11 0 R 13 0 R 12 0 R 13 0 R] >>"},
      {12, "<< /T (g) /Kids [11 0 R 12 0 R 14 0 R] >>"},
      {13, "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [10 10 30 20] /AP << /N 20 0 R >> >>"},
      {14, "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [40 10 60 20] /AP << /N 21 0 R >> >>"},
      {20, Appearance()}, {21, Appearance()}}, "11 0 R"));
  EXPECT_EQ(shown.Drawn, (TNumbers{20, 21}));
}

TEST(WidgetRenderingTest, WidgetsWithoutAppearanceOrArea) {
  // No /AP, no /N, a missing state without /Off, no /Rect, a rectangle without area, an
  // appearance box without area: nothing painted, the sound widget still is.
  const TShown shown = Show(FormPage("10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R", {
      {10, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [10 10 30 20] >>"},
      {11, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /Rect [10 10 30 20] /AP << /D 20 0 R >> >>"},
      {12, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /AS /On /Rect [10 10 30 20] /AP << /N << /Yes 20 0 R >> >> >>"},
      {13, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (d) /AP << /N 20 0 R >> >>"},
      {14, TextWidget("e", "10 10 10 20", 20)},
      {15, TextWidget("f", "10 10 30 20", 21)},
      {16, TextWidget("g", "40 10 60 20", 20)},
      {20, Appearance()},
      {21, pagetest::StreamObject("0 0 5 5 re f", "/Subtype /Form /BBox [0 0 0 10]")}}, "10 0 R"));
  EXPECT_EQ(shown.Drawn, (TNumbers{20}));
}

// ---- Positions and order against MuPDF

namespace {

struct TPlacementCase {
  const char* Name;
  std::string PageEntries;
  std::string Rect;        // of the first widget
  std::string Appearance;  // entries of the first widget's appearance
  std::string Content = "0 0 1 rg 2 2 6 6 re f";  // the page's content
};

}  // namespace

TEST(WidgetRenderingTest, PositionsAndOrderAsMuPdfDrawsThem) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  const std::string plain = "/MediaBox [0 0 200 200]";
  std::vector<TPlacementCase> cases = {
      {"same size", plain, "30 40 50 50", "/BBox [0 0 20 10]"},
      {"scaled onto a larger rectangle", plain, "30 40 90 70", "/BBox [0 0 20 10]"},
      {"rectangle written right to left", plain, "50 50 30 40", "/BBox [0 0 20 10]"},
      {"box away from the origin", plain, "30 40 50 50", "/BBox [5 5 25 15]"},
      {"turned appearance", plain, "30 40 40 60", "/BBox [0 0 20 10] /Matrix [0 1 -1 0 0 0]"},
      {"turned and moved appearance", plain, "30 40 40 60", "/BBox [0 0 20 10] /Matrix [0 -1 1 0 7 9]"},
      // Widgets are placed on the page, whatever the content left in force.
      {"content that leaves a transformation and a clip", plain, "30 40 50 50", "/BBox [0 0 20 10]",
       "2 0 0 2 0 0 cm 0 0 50 50 re W n 0 0 1 rg 2 2 6 6 re f q 1 0 0 1 5 5 cm"},
  };
  for (const char* rotate : {"0", "90", "180", "270"}) {
    cases.push_back({"shifted media box", std::string("/MediaBox [50 100 250 350] /Rotate ") + rotate, "80 150 100 160",
                     "/BBox [0 0 20 10]"});
    cases.push_back({"crop box away from the origin",
                     std::string("/MediaBox [0 0 400 500] /CropBox [20 30 220 330] /Rotate ") + rotate,
                     "60 70 80 80", "/BBox [0 0 20 10] /Matrix [1 0 0 1 0 0]"});
  }
  for (const TPlacementCase& c : cases) {
    // A hidden widget, a link without appearance, the case's widget, then one more
    // widget that strokes a path inside its box.
    TempDir dir;
    const std::string pdf = FormPage("12 0 R 13 0 R 10 0 R 11 0 R", {
        {10, TextWidget("a", c.Rect, 20)},
        {11, TextWidget("b", "100 150 140 170", 21)},
        {12, TextWidget("h", "60 60 80 70", 21, "/F 2")},
        {13, "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] >>"},
        {20, pagetest::StreamObject("1 0 0 rg 0 0 20 10 re f 0 0 m 20 10 l S 2 2 m 6 2 l 4 6 l h f",
                                    "/Type /XObject /Subtype /Form " + c.Appearance)},
        {21, pagetest::StreamObject("q 0 0 1 RG 2 w 1 1 m 39 19 l S Q",
                                    "/Type /XObject /Subtype /Form /BBox [0 0 40 20]")},
        {30, pagetest::StreamObject(c.Content)}},
        "10 0 R 11 0 R 12 0 R", c.PageEntries + " /Contents 30 0 R");
    testsupport::WriteFile(dir / "case.pdf", pdf);
    auto doc = pagetest::Load(dir / "case.pdf");
    EXPECT_TRUE(widgettest::SameAsMuPdf(*doc, dir / "case.pdf", 1)) << c.Name << " " << c.PageEntries;
  }
}
