// Where outline items and /OpenAction lead: explicit and named destinations (names in
// the catalog's /Dests, strings in a /Names /Dests tree as pdflatex and hyperref write
// them), every view kind, on pages with a crop box off the origin and with /Rotate, read
// as MuPDF and pypdf read them; and every item of real LaTeX manuals.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "components/document/kxDestinationView.h"
#include "components/document/kxPDFDoc.h"
#include "components/document/kxPDFOutline.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/document/DestinationOracles.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

// Indexed directly by the enum value, so the order of these names must follow
// TkxPDFDestinationType. A value beyond dtFitBV would read past the array, so a new view kind
// needs its name here.
const char* TypeName(TkxPDFDestinationType AType) {
  static const char* const names[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};
  return names[AType];
}

// The items depth first.
void ForEachItem(TkxPDFOutline* AFirst, const std::function<void(TkxPDFOutline&)>& AVisit) {
  for (TkxPDFOutline* item = AFirst; item; item = item->GetNext()) {
    // The item is visited before its children, and its children before its next sibling. The
    // oracle lists are compared by index, so this order matters. A null first item visits nothing.
    AVisit(*item);
    ForEachItem(item->GetChild(), AVisit);
  }
}

// Starts at the root's child, so the invisible root is not counted. The pointers refer to items
// inside ADoc's outline and must not be used after that document is gone.
std::vector<TkxPDFOutline*> Items(TkxPDFDocument& ADoc) {
  std::vector<TkxPDFOutline*> items;
  ForEachItem(ADoc.GetBookmarkRoot()->GetChild(), [&](TkxPDFOutline& AItem) { items.push_back(&AItem); });
  return items;
}

// An open side is NAN in the oracle and absent here.
void ExpectSide(const std::optional<double>& AOurs, double AOracle, const std::string& AWhat) {
  if (std::isnan(AOracle)) {
    EXPECT_FALSE(AOurs.has_value()) << AWhat;
  } else {
    // A fatal failure here leaves only this helper, not the calling test. It keeps the next line
    // from reading an empty optional, and the caller goes on to its other sides.
    ASSERT_TRUE(AOurs.has_value()) << AWhat;
    EXPECT_NEAR(*AOurs, AOracle, 0.01) << AWhat;
  }
}

class NamedOutline : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("mutool");
    PD_SKIP_WITHOUT_TOOL("python3");
    // The test parameter is handed to the script as its last argument and picks the way the names
    // are stored, so the same tests run over both kinds of file.
    const testsupport::ToolResult made = testsupport::RunTool(
        {"/usr/bin/python3", (testsupport::SourceDir() / "tests/components/viewer/oracles/make_named_outline.py").string(),
         Pdf.string(), GetParam()});
    // A fatal failure in SetUp keeps the test body from running, so no test works on a file that
    // was not made or not loaded.
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    ASSERT_TRUE(Doc.LoadFromFile(comptest::U(Pdf), u""));
  }
  // Members are built in this order and Pdf is initialised from Dir, so Dir must stay first.
  // Destruction runs backwards, so the document goes before its directory.
  testsupport::TempDir Dir;
  fs::path Pdf = Dir / "named.pdf";
  TkxPDFDocument Doc;
};

TEST_P(NamedOutline, EveryItemLeadsWhereMuPdfAndPypdfSay) {
  const std::vector<destoracle::TMuPdfTarget> mupdf = destoracle::MuPdfTargets(Pdf);
  const std::vector<destoracle::TPypdfTarget> pypdf = destoracle::PypdfTargets(Pdf);
  const std::vector<TkxPDFOutline*> items = Items(Doc);
  // The loop below uses one index for all three lists, so their lengths have to agree before any
  // element is read.
  ASSERT_EQ(items.size(), 12u);
  ASSERT_EQ(mupdf.size(), items.size());
  ASSERT_EQ(pypdf.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const destoracle::TMuPdfTarget& m = mupdf[i];
    const std::string title = QString::fromStdU16String(items[i]->GetTitle()).toStdString();
    // Equal titles show that both lists are in step. A mismatch stops the test, since every later
    // comparison would pair the wrong items.
    ASSERT_EQ(title, m.Title);
    // The oracles agree on the page.
    EXPECT_EQ(pypdf[i].Page, m.Page) << title;
    const std::optional<TkxDestinationView> view = items[i]->GetView();
    TkxPDFDestination* destination = items[i]->GetDestination();
    // Page 0 is how the oracle marks an item that leads nowhere. Both ways of asking must then
    // come back empty, and the rest of the loop body, which reads the view, is passed over.
    if (m.Page == 0) {
      EXPECT_FALSE(view.has_value()) << title;
      EXPECT_EQ(destination, nullptr) << title;
      continue;
    }
    ASSERT_TRUE(view.has_value()) << title;
    EXPECT_EQ(view->PageNo, m.Page) << title;
    ASSERT_NE(destination, nullptr) << title;
    EXPECT_EQ(destination->GetPageNo(), m.Page) << title;
    // The view kind is compared with pypdf for every item that has a page. MuPDF's own kind only
    // selects which sides are compared below, and kinds without a branch are checked for page and
    // kind alone.
    EXPECT_EQ(std::string("/") + TypeName(view->Type), pypdf[i].Type) << title;
    if (m.View == "XYZ") {
      ExpectSide(view->Left, m.X, title + " left");
      ExpectSide(view->Top, m.Y, title + " top");
      // MuPDF gives zoom in percent and the component as a factor, so 150 there is 1.5 here. An
      // open zoom stays NAN, which ExpectSide takes as absent.
      ExpectSide(view->Zoom, std::isnan(m.Zoom) ? NAN : m.Zoom / 100, title + " zoom");
    } else if (m.View == "FitH") {
      ExpectSide(view->Top, m.Y, title + " top");
      EXPECT_FALSE(view->Left.has_value()) << title;
    } else if (m.View == "FitR") {
      // MuPDF lists the rectangle as stored: the corners come from pypdf's numbers, on
      // a plain page of 792 points.
      ASSERT_TRUE(view->Left && view->Top && view->Right && view->Bottom) << title;
      EXPECT_DOUBLE_EQ(*view->Left, pypdf[i].Left) << title;
      // pypdf's top is counted from the bottom of the page, the component's from the top. On 792
      // points a stored top of 700 becomes 92.
      EXPECT_DOUBLE_EQ(*view->Top, 792 - pypdf[i].Top) << title;
      EXPECT_DOUBLE_EQ(*view->Right - *view->Left, 200) << title;
      // Bottom is larger than Top because y grows downwards in a view, so the height comes out
      // positive.
      EXPECT_DOUBLE_EQ(*view->Bottom - *view->Top, 150) << title;
    }
  }
}

TEST_P(NamedOutline, TheOpenActionNamesItsPageAndView) {
  const std::optional<TkxDestinationView> open = Doc.GetOpenActionView();
  ASSERT_TRUE(open.has_value());
  // "section.2": XYZ 100 600 on page 2, whose crop box starts at (50, 60) and ends at y 732.
  EXPECT_EQ(open->PageNo, 2);
  EXPECT_EQ(open->Type, dtXYZ);
  EXPECT_DOUBLE_EQ(*open->Left, 50);
  EXPECT_DOUBLE_EQ(*open->Top, 132);
  EXPECT_FALSE(open->Zoom.has_value());
}

// Each value runs SetUp afresh, so both parameterised tests are run once per way of storing the
// names.
INSTANTIATE_TEST_SUITE_P(Places, NamedOutline, ::testing::Values("tree", "dests"));

struct TOpenCase {
  const char* Name;
  // Text placed in the catalog as it stands. An empty string leaves the catalog without an open
  // action.
  const char* Catalog;
  int Page;  // 0: none
};

TEST(OpenAction, ExplicitDestinationsActionsAndNone) {
  testsupport::TempDir dir;
  // In these three-page files the page objects start at 3, so 4 0 R is page 2 and 5 0 R is page 3.
  // Object 99 is no page, and its destination must give no view rather than a wrong page.
  for (const TOpenCase& c : {TOpenCase{"array", "/OpenAction [4 0 R /Fit]", 2},
                             TOpenCase{"go-to action", "/OpenAction << /S /GoTo /D [5 0 R /FitH 100] >>", 3},
                             TOpenCase{"web address", "/OpenAction << /S /URI /URI (https://example.org) >>", 0},
                             TOpenCase{"none", "", 0},
                             TOpenCase{"no page", "/OpenAction [99 0 R /Fit]", 0}}) {
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(comptest::U(comptest::WritePdf(dir, std::string(c.Name) + ".pdf", 3, c.Catalog)), u""));
    const std::optional<TkxDestinationView> open = doc.GetOpenActionView();
    // A missing view is turned into 0, the table's mark for none, so one comparison serves both
    // outcomes.
    EXPECT_EQ(open ? open->PageNo : 0, c.Page) << c.Name;
  }
  // A document that was never loaded must answer with no view instead of failing.
  TkxPDFDocument empty;
  EXPECT_FALSE(empty.GetOpenActionView().has_value());
}

// Real manuals written by pdflatex with hyperref: every item, named through the tree,
// lands on MuPDF's page and point.
TEST(NamedOutline, EveryItemOfRealLatexManuals) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  std::string problem;
  const std::vector<fs::path> files = testsupport::DocPackageFiles("texlive-latex-base-doc", &problem);
  if (files.empty()) PD_SKIP_OR_FAIL("texlive-latex-base-doc: " + problem);
  int checked = 0;
  for (const char* wanted : {"usrguide.pdf", "clsguide.pdf", "fntguide.pdf"}) {
    const auto file = std::find_if(files.begin(), files.end(), [&](const fs::path& AFile) {
      const std::string name = AFile.filename().string();
      // Compares the end of the name only, so a file with a prefix before the wanted name is found
      // too. The length test comes first because the subtraction is unsigned and would wrap for a
      // shorter name.
      return name.size() >= std::strlen(wanted) && name.compare(name.size() - std::strlen(wanted), std::string::npos, wanted) == 0;
    });
    // A manual that the package does not hold is passed over. The total at the end keeps the test
    // from passing when too little was found.
    if (file == files.end()) continue;
    TkxPDFDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(comptest::U(*file), u"")) << *file;
    const std::vector<destoracle::TMuPdfTarget> mupdf = destoracle::MuPdfTargets(*file);
    const std::vector<TkxPDFOutline*> items = Items(doc);
    ASSERT_EQ(items.size(), mupdf.size()) << *file;
    ASSERT_GT(items.size(), 10u) << *file;
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string what = file->filename().string() + ": " + mupdf[i].Title;
      const std::optional<TkxDestinationView> view = items[i]->GetView();
      ASSERT_TRUE(view.has_value()) << what;
      EXPECT_EQ(view->PageNo, mupdf[i].Page) << what;
      // Only left and top are compared below, which is a full check of the position for XYZ but
      // not for other kinds. Zoom is not compared.
      ASSERT_EQ(mupdf[i].View, "XYZ") << what;
      ExpectSide(view->Left, mupdf[i].X, what);
      ExpectSide(view->Top, mupdf[i].Y, what);
      ASSERT_NE(items[i]->GetDestination(), nullptr) << what;
      EXPECT_EQ(items[i]->GetDestination()->GetPageNo(), mupdf[i].Page) << what;
      ++checked;
    }
  }
  // Each manual read has at least 11 items, so three of them guarantee just 33. This asks for
  // more, and fails if the manuals were missing.
  EXPECT_GT(checked, 40);
}

}  // namespace
