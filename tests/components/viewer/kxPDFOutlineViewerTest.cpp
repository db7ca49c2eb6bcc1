// The outline viewer: its tree mirrors MuPDF's reading of the outline, clicks and Enter
// or Space move a linked viewer to the item's page and view (named destinations as
// pdflatex and hyperref write them included, checked against MuPDF and pypdf, and on
// real LaTeX manuals), a web address asks and opens as a link does, and the tree is
// built only when Active is set.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>
#include <QStandardPaths>
#include <sstream>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxPDFOutline.h"
#include "components/viewer/kxPDFOutlineViewer.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "platform/rtl/RtlMath.h"
#include "tests/components/document/DestinationOracles.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

namespace fs = std::filesystem;

struct TEntry {
  int Depth;
  std::string Title;
  int Page;  // 0: no page (another action)
  bool operator==(const TEntry&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TEntry& AEntry) {
  return AOut << AEntry.Depth << " \"" << AEntry.Title << "\" " << AEntry.Page;
}

// MuPDF's outline listing: one line an item, a tab a level, the title quoted, then its
// target ("#page=N&..." for a page).
std::vector<TEntry> MuPdfOutline(const fs::path& APdf) {
  const testsupport::ToolResult r = testsupport::RunTool({"mutool", "show", APdf.string(), "outline"});
  std::vector<TEntry> entries;
  std::istringstream in(r.Output);
  for (std::string line; std::getline(in, line);) {
    const size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    TEntry e{static_cast<int>(std::count(line.begin(), line.begin() + static_cast<long>(open), '\t')) - 1,
             line.substr(open + 1, close - open - 1), 0};
    if (const size_t page = line.find("#page=", close); page != std::string::npos)
      e.Page = std::stoi(line.substr(page + 6));
    entries.push_back(e);
  }
  return entries;
}

void Walk(const QTreeWidgetItem* ANode, int ADepth, std::vector<TEntry>& AOut) {
  TkxPDFOutline* outline = TkxPDFOutlineViewer::OutlineOf(ANode);
  TkxPDFDestination* destination = outline ? outline->GetDestination() : nullptr;
  AOut.push_back({ADepth, ANode->text(0).toStdString(), destination ? destination->GetPageNo() : 0});
  for (int i = 0; i < ANode->childCount(); ++i) Walk(ANode->child(i), ADepth + 1, AOut);
}

std::vector<TEntry> Tree(const TkxPDFOutlineViewer& AViewer) {
  std::vector<TEntry> entries;
  for (int i = 0; i < AViewer.topLevelItemCount(); ++i) Walk(AViewer.topLevelItem(i), 0, entries);
  return entries;
}

struct TRecordingOpener : IkxLinkOpener {
  TRecordingOpener(std::vector<std::string>& AOpened, int& AAsked, bool AAgree)
      : Opened(AOpened), Asked(AAsked), Agree(AAgree) {}
  bool Confirm(const std::u16string&) override {
    ++Asked;
    return Agree;
  }
  void OpenUrl(const QUrl& AUrl) override { Opened.push_back(AUrl.toString().toStdString()); }
  std::vector<std::string>& Opened;
  int& Asked;
  bool Agree;
};

// Puts a recording opener in place for the test's life.
struct TOpenerScope {
  explicit TOpenerScope(bool AAgree) : Previous(SetLinkOpener(std::make_unique<TRecordingOpener>(Opened, Asked, AAgree))) {}
  ~TOpenerScope() { SetLinkOpener(std::move(Previous)); }
  std::vector<std::string> Opened;
  int Asked = 0;
  std::unique_ptr<IkxLinkOpener> Previous;
};

class OutlineViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("mutool");
    QStandardPaths::setTestModeEnabled(true);
    std::string problem;
    ASSERT_TRUE(testing::MakeFixture("make_outline.py", {Pdf.string()}, problem)) << problem;
    Viewer.resize(600, 500);
    Viewer.show();
    Viewer.SetPDFDocument(&Document);
    Outline.SetPDFDocument(&Document);
    Outline.SetPDFViewer(&Viewer);
  }
  void Load() {
    ASSERT_TRUE(Document.LoadFromFile(Pdf.u16string(), std::u16string()));
    Viewer.SetActive(true);
  }
  QTreeWidgetItem* Find(const char* ATitle) {
    const auto found = Outline.findItems(QString::fromUtf8(ATitle), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  void Release(int AKey, QTreeWidgetItem* AItem) {
    Outline.setCurrentItem(AItem);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&Outline, &release);
  }

  testsupport::TempDir Dir;
  fs::path Pdf = Dir / "outline.pdf";
  TkxPDFDocument Document;
  TkxPDFViewer Viewer;
  TkxPDFOutlineViewer Outline;
};

TEST_F(OutlineViewerTest, TreeMirrorsTheOutlineInDocumentOrder) {
  Load();
  Outline.SetActive(true);
  const std::vector<TEntry> expected = MuPdfOutline(Pdf);
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(Tree(Outline), expected);
  // Three levels deep under its parent; its parent's next sibling at the parent's level.
  QTreeWidgetItem* deep = Find("Alpha one deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->parent()->text(0), "Alpha one");
  EXPECT_EQ(Find("Alpha two")->parent()->text(0), "Alpha");
}

TEST_F(OutlineViewerTest, TheTreeIsBuiltOnlyWhenActiveIsSet) {
  Outline.SetActive(true);
  EXPECT_EQ(Outline.topLevelItemCount(), 0);
  Load();
  EXPECT_EQ(Outline.topLevelItemCount(), 0);
  Outline.SetActive(true);
  EXPECT_EQ(Outline.topLevelItemCount(), 3);
  Outline.SetActive(false);
  EXPECT_EQ(Outline.topLevelItemCount(), 0);
}

TEST_F(OutlineViewerTest, ItemsMoveTheViewerToTheirPage) {
  Load();
  Outline.SetActive(true);
  Release(Qt::Key_Return, Find("Alpha one deep"));
  EXPECT_EQ(Viewer.GetCurrentPageIndex(), 3);
  Release(Qt::Key_Space, Find("Gamma"));
  EXPECT_EQ(Viewer.GetCurrentPageIndex(), 5);
  Release(Qt::Key_A, Find("Alpha"));
  EXPECT_EQ(Viewer.GetCurrentPageIndex(), 5) << "other keys do nothing";
  emit Outline.itemClicked(Find("Alpha two"), 0);
  EXPECT_EQ(Viewer.GetCurrentPageIndex(), 4);
  // A URI item asks and opens the address as a link does, and moves nothing.
  {
    TOpenerScope agree(true);
    Release(Qt::Key_Return, Find("Web site"));
    EXPECT_EQ(agree.Asked, 1);
    EXPECT_EQ(agree.Opened, (std::vector<std::string>{"https://example.org/"}));
  }
  {
    TOpenerScope decline(false);
    Release(Qt::Key_Return, Find("Web site"));
    EXPECT_EQ(decline.Asked, 1);
    EXPECT_TRUE(decline.Opened.empty());
  }
  EXPECT_EQ(Viewer.GetCurrentPageIndex(), 4);
  // Without a viewer, items are only selected.
  Outline.SetPDFViewer(nullptr);
  Release(Qt::Key_Return, Find("Alpha"));
  EXPECT_EQ(Viewer.GetCurrentPageIndex(), 4);
}

TEST_F(OutlineViewerTest, ADocumentWithoutOutlinesGivesAnEmptyTree) {
  const fs::path plain = Dir / "plain.pdf";
  testsupport::WriteFile(plain, testsupport::ReadFile(testsupport::SourceDir() / "samples/sample.pdf"));
  ASSERT_TRUE(Document.LoadFromFile(plain.u16string(), std::u16string()));
  Outline.SetActive(true);
  EXPECT_EQ(Outline.topLevelItemCount(), 0);
}

// ---- Named destinations and views

// Where the view stands after a move to (AX, AY), points on the page as shown, at the
// viewer's zoom: the point one border width in from the view's top-left corner, as a
// page shown from its top; clamped to the bars' ranges.
int ExpectedV(TkxPDFViewer& AViewer, int APage, double AY) {
  const double y = std::isnan(AY) ? 0 : AY * 96.0 / 72 * AViewer.GetZoom() / 100;
  return std::clamp(AViewer.GetScrollPosFromPageIndex(APage) + static_cast<int>(std::lround(y)), 0,
                    AViewer.GetVertScrollBar().GetCalcRange());
}

class NamedOutlineViewer : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("mutool");
    QStandardPaths::setTestModeEnabled(true);
    std::string problem;
    ASSERT_TRUE(testing::MakeFixture("make_named_outline.py", {Pdf.string(), GetParam()}, problem)) << problem;
    Viewer.resize(700, 600);
    Viewer.show();
    Viewer.SetPDFDocument(&Document);
    ASSERT_TRUE(Document.LoadFromFile(Pdf.u16string(), std::u16string()));
    Viewer.SetActive(true);
    Outline.SetPDFDocument(&Document);
    Outline.SetPDFViewer(&Viewer);
    Outline.SetActive(true);
  }
  QTreeWidgetItem* Find(const std::string& ATitle) {
    const auto found = Outline.findItems(QString::fromStdString(ATitle), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }

  testsupport::TempDir Dir;
  fs::path Pdf = Dir / "named.pdf";
  TkxPDFDocument Document;
  TkxPDFViewer Viewer;
  TkxPDFOutlineViewer Outline;
};

TEST_P(NamedOutlineViewer, ItemsLandOnThePageAndViewMuPdfAndPypdfGive) {
  TOpenerScope opener(true);
  const std::vector<destoracle::TMuPdfTarget> mupdf = destoracle::MuPdfTargets(Pdf);
  const std::vector<destoracle::TPypdfTarget> pypdf = destoracle::PypdfTargets(Pdf);
  ASSERT_EQ(mupdf.size(), 12u);
  ASSERT_EQ(pypdf.size(), mupdf.size());
  const int bw = Viewer.GetBorderWidth();
  for (size_t i = 0; i < mupdf.size(); ++i) {
    const destoracle::TMuPdfTarget& m = mupdf[i];
    EXPECT_EQ(pypdf[i].Page, m.Page) << m.Title;
    QTreeWidgetItem* node = Find(m.Title);
    ASSERT_NE(node, nullptr) << m.Title;
    // Each item from a known place: page 1 at actual size.
    Viewer.SetZoomType(sztActualSize);
    Viewer.GoToPage(1);
    emit Outline.itemClicked(node, 0);
    if (m.Page == 0) {
      // A web address opens as a link; an item whose name the document lacks moves nothing.
      EXPECT_EQ(Viewer.GetVScrollPos(), 0) << m.Title;
      continue;
    }
    if (m.View == "Fit") {
      EXPECT_EQ(Viewer.GetZoomType(), sztFitPage) << m.Title;
    } else if (m.View == "FitH") {
      EXPECT_EQ(Viewer.GetZoomType(), sztFitWidth) << m.Title;
    } else if (m.View == "XYZ" && !std::isnan(m.Zoom)) {
      EXPECT_DOUBLE_EQ(Viewer.GetZoom(), m.Zoom) << m.Title;
    } else if (m.View == "XYZ") {
      EXPECT_EQ(Viewer.GetZoomType(), sztActualSize) << m.Title << ": a null zoom keeps the zoom";
    }
    double y = m.Y;
    if (m.View == "FitR") {
      // The rectangle (pypdf's numbers, 200 by 150 points from (100, 442) on the shown
      // page) fills the view less the borders, whichever way is tighter.
      const double across = (Viewer.viewport()->width() - 2.0 * bw) / (200 * 96.0 / 72) * 100;
      const double down = (Viewer.viewport()->height() - 2.0 * bw) / (150 * 96.0 / 72) * 100;
      EXPECT_NEAR(Viewer.GetZoom(), std::min(across, down), 0.02) << m.Title;
      y = 792 - pypdf[i].Top;
    }
    EXPECT_NEAR(Viewer.GetVScrollPos(), ExpectedV(Viewer, m.Page, y), 1) << m.Title;
    // The page is in view.
    TkxPageSurface* surface = Viewer.GetPageSurfaceOf(m.Page);
    ASSERT_NE(surface, nullptr) << m.Title;
    EXPECT_TRUE(surface->geometry().intersects(Viewer.viewport()->rect())) << m.Title;
    if (m.View == "XYZ" && !std::isnan(m.Zoom)) {
      // Zoomed past the view's width: the point's x stands one border in from the left.
      const int x = static_cast<int>(std::lround(m.X * 96.0 / 72 * Viewer.GetZoom() / 100));
      ASSERT_LT(Viewer.GetHScrollPos(), Viewer.GetHorzScrollBar().GetCalcRange()) << m.Title;
      EXPECT_NEAR(surface->x() + x, bw, 1) << m.Title;
    }
  }
  EXPECT_EQ(opener.Opened, (std::vector<std::string>{"https://example.org/manual"}));
}

INSTANTIATE_TEST_SUITE_P(Places, NamedOutlineViewer, ::testing::Values("tree", "dests"));

// A real manual's every item moves the viewer to MuPDF's page and point.
TEST(NamedOutlineViewerOnManuals, EveryItemOfARealLatexManual) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  QStandardPaths::setTestModeEnabled(true);
  std::string problem;
  const std::vector<fs::path> files = testsupport::DocPackageFiles("texlive-latex-base-doc", &problem);
  if (files.empty()) PD_SKIP_OR_FAIL("texlive-latex-base-doc: " + problem);
  const auto file = std::find_if(files.begin(), files.end(), [](const fs::path& AFile) {
    return AFile.filename().string().ends_with("_clsguide.pdf");
  });
  ASSERT_NE(file, files.end());
  TkxPDFDocument document;
  TkxPDFViewer viewer;
  TkxPDFOutlineViewer outline;
  viewer.resize(800, 700);
  viewer.show();
  viewer.SetPDFDocument(&document);
  ASSERT_TRUE(document.LoadFromFile(file->u16string(), std::u16string()));
  viewer.SetZoomType(sztActualSize);
  viewer.SetActive(true);
  outline.SetPDFDocument(&document);
  outline.SetPDFViewer(&viewer);
  outline.SetActive(true);
  const std::vector<destoracle::TMuPdfTarget> mupdf = destoracle::MuPdfTargets(*file);
  std::vector<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(&outline); *it; ++it) nodes.push_back(*it);
  ASSERT_EQ(nodes.size(), mupdf.size());
  ASSERT_GT(nodes.size(), 20u);
  for (size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_EQ(nodes[i]->text(0).toStdString(), mupdf[i].Title);
    viewer.GoToPage(1);
    emit outline.itemClicked(nodes[i], 0);
    EXPECT_EQ(viewer.GetZoomType(), sztActualSize) << mupdf[i].Title;
    EXPECT_NEAR(viewer.GetVScrollPos(), ExpectedV(viewer, mupdf[i].Page, mupdf[i].Y), 1) << mupdf[i].Title;
    EXPECT_NE(viewer.GetPageSurfaceOf(mupdf[i].Page), nullptr) << mupdf[i].Title;
  }
}

}  // namespace
}  // namespace pdcomps
