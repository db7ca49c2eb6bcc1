// The outline copied into a tree view: one node per item in tree order, the pages kept
// in the nodes, the single " " node of a document without outline, nothing cleared.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "components/document/kxPDFDoc.h"
#include "components/document/ui/kxBookmarkTree.h"
#include "tests/components/document/NavigationTestSupport.h"
#include "tests/legacy/ui/QtTestApp.h"

namespace {

using namespace pdcomps;
using navcomp::TItem;

// Each node as "depth title page" in pre-order (page 0 without one).
std::vector<std::string> Nodes(const QTreeWidgetItem* AParent, QTreeWidget& ATree, int ADepth = 0) {
  std::vector<std::string> lines;
  const int count = AParent ? AParent->childCount() : ATree.topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    const QTreeWidgetItem* node = AParent ? AParent->child(i) : ATree.topLevelItem(i);
    const QVariant page = node->data(0, kxBookmarkPageRole);
    lines.push_back(std::to_string(ADepth) + " " + node->text(0).toStdString() + " " +
                    std::to_string(page.isValid() ? page.toInt() : 0));
    for (const std::string& line : Nodes(node, ATree, ADepth + 1)) lines.push_back(line);
  }
  return lines;
}

TEST(ComponentBookmarkTree, NodesFollowTheOutline) {
  testsupport::TempDir dir;
  const auto in = navcomp::WriteOutlinedPdf(
      dir, "in.pdf", 3, "Page", {{"One", 1, {{"One a", 2, {}}, {"One b", 3, {}}}}, {"Two \xE9", 3, {}}});
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(comptest::U(in), u""));
  TkxPDFURIAction web;
  doc.GetBookmarkRoot()->AddChild(u"Web", &web, nullptr);
  QTreeWidget tree;
  new QTreeWidgetItem(&tree, QStringList{"kept"});
  GetBookMarks(doc, &tree);
  EXPECT_EQ(Nodes(nullptr, tree),
            (std::vector<std::string>{"0 kept 0", "0 One 1", "1 One a 2", "1 One b 3", "0 Two \xC3\xA9 3", "0 Web 0"}));
}

TEST(ComponentBookmarkTree, ADocumentWithoutOutlineGivesOneBlankNode) {
  QTreeWidget tree;
  TkxPDFDocument empty;
  GetBookMarks(empty, &tree);
  testsupport::TempDir dir;
  TkxPDFDocument plain;
  ASSERT_TRUE(plain.LoadFromFile(comptest::U(navcomp::WriteOutlinedPdf(dir, "plain.pdf", 1, "Page")), u""));
  GetBookMarks(plain, &tree);
  GetBookMarks(plain, nullptr);
  EXPECT_EQ(Nodes(nullptr, tree), (std::vector<std::string>{"0   0", "0   0"}));
}

}  // namespace
