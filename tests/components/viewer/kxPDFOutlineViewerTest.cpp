// The outline viewer: its tree mirrors MuPDF's reading of the outline, clicks and Enter
// or Space move a linked viewer to the item's page, and the tree is built only when
// Active is set.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QStandardPaths>
#include <sstream>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxPDFOutline.h"
#include "components/viewer/kxPDFOutlineViewer.h"
#include "components/viewer/kxPDFViewer.h"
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

class OutlineViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("mutool");
    QStandardPaths::setTestModeEnabled(true);
    const testsupport::ToolResult made = testsupport::RunTool(
        {"/usr/bin/python3", (testsupport::SourceDir() / "tests/components/viewer/oracles/make_outline.py").string(),
         Pdf.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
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
  // A URI item stays in the tree and moves nothing.
  Release(Qt::Key_Return, Find("Web site"));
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

}  // namespace
}  // namespace pdcomps
