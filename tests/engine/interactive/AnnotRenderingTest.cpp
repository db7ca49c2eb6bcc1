// Drawing the annotations that are no widgets, through the command-log device made to
// show them as a viewer's device does: which ones the flags let through on screen and in
// print, which appearance state is drawn, the order with the widgets and what the
// annotation switch and the device decide, and where: positions against MuPDF's trace
// on plain, turned and shifted pages, a no-rotate note staying upright.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/PDXObject.h"
#include "engine/document/PDPage.h"
#include "engine/interactive/PDAnnotRendering.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/WidgetRenderingSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

using TNumbers = std::vector<uint32_t>;

// A one-page file (200 × 200, a small filled square as content) with /Annots AAnnots, the
// objects AObjects and, when AFields is given, an /AcroForm listing them.
std::string AnnotPage(const std::string& AAnnots, const std::map<uint32_t, std::string>& AObjects,
                      const std::string& APageEntries = "/MediaBox [0 0 200 200]", const char* AFields = nullptr) {
  std::map<uint32_t, std::string> objects = AObjects;
  const std::string form = AFields ? std::string(" /AcroForm << /Fields [") + AFields + "] >>" : std::string();
  objects[1] = "<< /Type /Catalog /Pages 2 0 R" + form + " >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R " + APageEntries + " /Contents 4 0 R /Annots [" + AAnnots + "] >>";
  objects[4] = pagetest::StreamObject("0 0 1 rg 2 2 6 6 re f");
  return pagetest::BuildNumberedPdf(objects);
}

std::string Appearance(const std::string& AEntries = "/BBox [0 0 20 10]",
                       const std::string& AContent = "1 0 0 rg 0 0 20 10 re f 0 0 m 20 10 l S") {
  return pagetest::StreamObject(AContent, "/Type /XObject /Subtype /Form " + AEntries);
}

std::string Annot(const std::string& ASubtype, const std::string& ARect, const std::string& AEntries) {
  return "<< /Type /Annot /Subtype /" + ASubtype + " /Rect [" + ARect + "] " + AEntries + " >>";
}

// Records the number of every appearance drawn (of the page's own objects, below 90).
class TShownDevice : public widgettest::TShowingLogDevice {
public:
  TNumbers Drawn;
  void DrawFormXObject(TkxPDState* AState, TkxPDForm* AForm) override {
    if (AForm && AForm->GetBaseObject() && AForm->GetBaseObject()->GetObjNumber() < 90)
      Drawn.push_back(AForm->GetBaseObject()->GetObjNumber());
    TShowingLogDevice::DrawFormXObject(AState, AForm);
  }
};

// The appearances page 1 draws on a showing device, for print or for the screen, with
// the annotation switch.
TNumbers Drawn(const std::string& APdf, bool APrinting, bool AAnnots = false) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", APdf);
  TShownDevice device;
  doc->DisplayPage(&device, 1, 72, 72, 0, false, true, APrinting, AAnnots);
  return device.Drawn;
}

}  // namespace

TEST(AnnotRenderingTest, FlagsOnScreenAndInPrint) {
  struct TCase {
    const char* Subtype;
    const char* Flags;
    bool OnScreen, Printed;
  };
  // Hidden 2, print 4, no-view 32, invisible 1 (for kinds outside the standard ones
  // only); no-zoom 8, no-rotate 16, read-only 64, locked 128 and toggle-no-view 256 do
  // not decide; a flag word that is no integer is none.
  const TCase cases[] = {
      {"Square", "", true, false},           {"Square", "/F 4", true, true},
      {"Square", "/F 2", false, false},      {"Square", "/F 6", false, false},
      {"Square", "/F 32", false, false},     {"Square", "/F 36", false, true},
      {"Square", "/F 1", true, false},       {"Square", "/F 5", true, true},
      {"Scribble", "/F 4", true, true},      {"Scribble", "/F 5", false, false},
      {"Redact", "/F 5", true, true},        {"Ink", "/F 476", true, true},
      {"Highlight", "/F 4.0", true, false},  {"Text", "/F (4)", true, false},
  };
  for (const TCase& c : cases) {
    const std::string pdf = AnnotPage("10 0 R", {{10, Annot(c.Subtype, "20 20 40 30", std::string(c.Flags) +
                                                                                         " /AP << /N 20 0 R >>")},
                                                 {20, Appearance()}});
    EXPECT_EQ(Drawn(pdf, false), c.OnScreen ? TNumbers{20} : TNumbers{}) << c.Subtype << " " << c.Flags;
    EXPECT_EQ(Drawn(pdf, true), c.Printed ? TNumbers{20} : TNumbers{}) << c.Subtype << " " << c.Flags << " printed";
  }
}

TEST(AnnotRenderingTest, TheStateThatAsNamesIsDrawn) {
  struct TCase {
    const char* Entries;
    TNumbers Drawn;
  };
  // An annotation that is no widget has no field value: only /AS chooses, and a state it
  // does not name (or no /AS) draws nothing rather than /Off.
  const std::string states = "/AP << /N << /On 20 0 R /Off 21 0 R >> >>";
  const TCase cases[] = {{"/AS /On", {20}},
                         {"/AS /Off", {21}},
                         {"/AS /Maybe", {}},
                         {"", {}},
                         {"/AS (On)", {}}};
  for (const TCase& c : cases) {
    const std::string pdf = AnnotPage("10 0 R", {{10, Annot("Square", "20 20 40 30", std::string(c.Entries) + " " + states)},
                                                 {20, Appearance()},
                                                 {21, Appearance()}});
    EXPECT_EQ(Drawn(pdf, false), c.Drawn) << c.Entries;
  }
  // No appearance, no normal one, one that is no stream: nothing; the next still draws.
  const std::string pdf = AnnotPage("10 0 R 11 0 R 12 0 R 13 0 R", {
      {10, Annot("Square", "20 20 40 30", "")},
      {11, Annot("Square", "20 20 40 30", "/AP << /D 20 0 R >>")},
      {12, Annot("Square", "20 20 40 30", "/AP << /N [20 0 R] >>")},
      {13, Annot("Circle", "50 20 70 30", "/AP << /N 20 0 R >>")},
      {20, Appearance()}});
  EXPECT_EQ(Drawn(pdf, false), TNumbers{20});
}

TEST(AnnotRenderingTest, InAnnotsOrderWithTheWidgetsAsTheSwitchSays) {
  const std::map<uint32_t, std::string> objects = {
      {10, Annot("Square", "10 10 30 20", "/F 4 /AP << /N 20 0 R >>")},
      {11, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [40 10 60 20] /AP << /N 21 0 R >> >>"},
      {12, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (s) /Rect [70 10 90 20] /AP << /N 22 0 R >> >>"},
      {13, Annot("Link", "100 10 120 20", "/F 4 /AP << /N 23 0 R >>")},
      {14, Annot("Popup", "130 10 150 20", "/F 4 /AP << /N 24 0 R >>")},
      {20, Appearance()}, {21, Appearance()}, {22, Appearance()}, {23, Appearance()}, {24, Appearance()}};
  const std::string pdf = AnnotPage("10 0 R 11 0 R 12 0 R 13 0 R 14 0 R", objects, "/MediaBox [0 0 200 200]",
                                    "11 0 R 12 0 R");
  // With annotations (as printing asks): every one in order but the pop-up, which has no
  // appearance of its own to draw; without: the others and the merged signature.
  EXPECT_EQ(Drawn(pdf, true, true), (TNumbers{20, 21, 22, 23}));
  EXPECT_EQ(Drawn(pdf, false, false), (TNumbers{20, 22, 23}));

  // A device that reads the page (text, search, elements) draws widgets only, and only
  // with the switch on.
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "case.pdf", pdf);
  for (const bool annots : {false, true}) {
    testsupport::TCommandLogDevice device;
    doc->DisplayPage(&device, 1, 72, 72, 0, false, true, true, annots);
    const size_t forms = device.Only({"DrawFormXObject"}).size();
    EXPECT_EQ(forms, annots ? 2u : 1u) << annots;
  }
}

TEST(AnnotRenderingTest, APageWithoutContentStreamsShowsItsAnnotations) {
  std::map<uint32_t, std::string> objects = {{10, Annot("Square", "10 10 30 20", "/AP << /N 20 0 R >>")},
                                             {20, Appearance()}};
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [10 0 R] >>";
  EXPECT_EQ(Drawn(pagetest::BuildNumberedPdf(objects), false), TNumbers{20});
}

TEST(AnnotRenderingTest, WhatThePageDrawsOfAnAnnotation) {
  struct TCase {
    const char* Entries;
    bool Printing, Drawn;
  };
  const TCase cases[] = {{"/F 4 /AP << /N 20 0 R >>", false, true},   {"/F 36 /AP << /N 20 0 R >>", false, false},
                         {"/F 36 /AP << /N 20 0 R >>", true, true},   {"/F 4", false, false},
                         {"/F 4 /AS /On /AP << /N << /On 20 0 R >> >>", false, true}};
  TempDir dir;
  for (const TCase& c : cases) {
    auto doc = pagetest::LoadText(dir, "case.pdf", AnnotPage("10 0 R", {{10, Annot("FreeText", "20 20 40 30", c.Entries)},
                                                                       {20, Appearance()}}));
    auto* annot = dynamic_cast<TkxPDDictionary*>(doc->GetBaseDoc()->GetObject(10));
    ASSERT_NE(annot, nullptr);
    EXPECT_EQ(DrawsAnnotAppearance(*annot, c.Printing), c.Drawn) << c.Entries << " " << c.Printing;
  }
}

// ---- Positions against MuPDF

TEST(AnnotRenderingTest, PositionsAsMuPdfDrawsThem) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  struct TCase {
    const char* Name;
    std::string PageEntries, Rect, Appearance, Flags = "/F 4", Moved = "";  // Moved: where the content starts
  };
  std::vector<TCase> cases = {
      {"same size", "/MediaBox [0 0 200 200]", "30 40 50 50", "/BBox [0 0 20 10]"},
      {"scaled onto a larger rectangle", "/MediaBox [0 0 200 200]", "30 40 90 70", "/BBox [0 0 20 10]"},
      {"box in page space", "/MediaBox [0 0 200 200]", "30 40 50 50", "/BBox [30 40 50 50]", "/F 4", "1 0 0 1 30 40 cm "},
      {"turned by its matrix", "/MediaBox [0 0 200 200]", "30 40 52.32 58.66",
       "/BBox [0 0 20 10] /Matrix [0.866025 0.5 -0.5 0.866025 0 0]"},
  };
  for (const char* rotate : {"0", "90", "180", "270"}) {
    cases.push_back({"shifted boxes", std::string("/MediaBox [50 100 250 350] /CropBox [60 110 240 340] /Rotate ") + rotate,
                     "80 150 100 160", "/BBox [0 0 20 10]"});
    // The no-rotate note keeps upright about its upper left corner.
    cases.push_back({"no-rotate note", std::string("/MediaBox [0 0 200 200] /Rotate ") + rotate, "60 70 80 80",
                     "/BBox [0 0 20 10]", "/F 28"});
  }
  for (const TCase& c : cases) {
    TempDir dir;
    const std::string pdf = AnnotPage("10 0 R 11 0 R", {
        {10, Annot("Text", c.Rect, c.Flags + " /AP << /N 20 0 R >>")},
        {11, Annot("Square", "100 120 140 140", "/F 4 /AP << /N 21 0 R >>")},
        {20, Appearance(c.Appearance, c.Moved + "1 0 0 rg 0 0 20 10 re f 0 0 m 20 10 l S 2 2 m 6 2 l 4 6 l h f")},
        {21, Appearance("/BBox [0 0 40 20]", "q 0 0 1 RG 2 w 1 1 m 39 19 l S Q")}}, c.PageEntries);
    testsupport::WriteFile(dir / "case.pdf", pdf);
    auto doc = pagetest::Load(dir / "case.pdf");
    EXPECT_TRUE(widgettest::SameAsMuPdf(*doc, dir / "case.pdf", 1, 0.01, true)) << c.Name << " " << c.PageEntries;
  }
}
