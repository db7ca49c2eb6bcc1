#pragma once
// The document's outline copied into a tree view: one node per outline item, in tree
// order, with the page of the item's destination kept in the node.
#include <QTreeWidget>

#include "components/document/kxCstPDFDoc.h"

namespace pdcomps {

// The role under which a node keeps its item's page number (an int); nodes of items
// without a destination have none.
inline constexpr int kxBookmarkPageRole = Qt::UserRole;

// Adds the nodes to ATreeView without clearing it; a document without outline (or
// without an engine document) adds the one top-level node " ".
void GetBookMarks(TkxCustomPDFDocument& ADocument, QTreeWidget* ATreeView);
// AOutline and its later siblings, with their children, as children of AParentNode
// (top-level nodes of ANodes when AParentNode is null).
void CreateBookMarkTree(TkxPDFOutline* AOutline, QTreeWidgetItem* AParentNode, QTreeWidget* ANodes);

}  // namespace pdcomps
