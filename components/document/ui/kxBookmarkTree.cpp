/*
 * Copies a document's outline into a Qt tree widget. GetBookMarks finds the first top-level item
 * and CreateBookMarkTree walks on from there, adding nodes that the tree then owns.
 */
#include "components/document/ui/kxBookmarkTree.h"

namespace pdcomps {

namespace {

// Constructing an item with a parent appends it there, so creation order is display order.
QTreeWidgetItem* NewNode(QTreeWidgetItem* AParentNode, QTreeWidget* ANodes, const QString& AText) {
  auto* node = AParentNode ? new QTreeWidgetItem(AParentNode) : new QTreeWidgetItem(ANodes);
  node->setText(0, AText);
  return node;
}

}  // namespace

// A null ATreeView is ignored.
void GetBookMarks(TkxCustomPDFDocument& ADocument, QTreeWidget* ATreeView) {
  if (!ATreeView) return;
  TkxPDFOutline* root = ADocument.GetBookmarkRoot();
  TkxPDFOutline* first = root ? root->GetChild() : nullptr;
  if (first)
    CreateBookMarkTree(first, nullptr, ATreeView);
  else
    NewNode(nullptr, ATreeView, QStringLiteral(" "));
}

void CreateBookMarkTree(TkxPDFOutline* AOutline, QTreeWidgetItem* AParentNode, QTreeWidget* ANodes) {
  // Siblings in a loop, children by recursion: the outline's depth is bounded when it
  // is read.
  for (TkxPDFOutline* item = AOutline; item; item = item->GetNext()) {
    // Created before the recursion, which needs it as the parent.
    QTreeWidgetItem* node = NewNode(AParentNode, ANodes, QString::fromStdU16String(item->GetTitle()));
    if (TkxPDFDestination* destination = item->GetDestination())
      node->setData(0, kxBookmarkPageRole, destination->GetPageNo());
    // An item without children passes null, and the loop then adds nothing.
    CreateBookMarkTree(item->GetChild(), node, ANodes);
  }
}

}  // namespace pdcomps
