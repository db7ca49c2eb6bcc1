/*
 * Shows a document's outline as a tree and acts on the node that the user picks. Setting Active
 * rebuilds the tree through LoadOutlines and BuildOutline, which leaves in each node a pointer to
 * its outline object; GoToNode reads that pointer back and either opens a web address or moves the
 * linked viewer. The document and the viewer are weak links, checked again at each use.
 */
#include "components/viewer/kxPDFOutlineViewer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>

#include "components/document/kxPDFClasses.h"
#include "components/document/kxPDFDestination.h"
#include "components/document/kxPDFOutline.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxViewerDestination.h"

// Lets a QVariant carry the pointer, as the node data under kOutlineRole needs.
Q_DECLARE_METATYPE(pdcomps::TkxPDFOutline*)

namespace pdcomps {

namespace {

constexpr int kDefaultHeight = 528;
constexpr int kOutlineRole = Qt::UserRole + 1;

}  // namespace

TkxPDFOutlineViewer::TkxPDFOutlineViewer(QWidget* AParent)
    : QTreeWidget(AParent), FAbout(kxAboutText), FVersion(kxVersionText) {
  setHeaderHidden(true);
  setFrameShape(QFrame::NoFrame);
  resize(width(), kDefaultHeight);
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* AItem, int) { GoToNode(AItem); });
}

TkxPDFOutlineViewer::~TkxPDFOutlineViewer() = default;

TkxPDFOutline* TkxPDFOutlineViewer::OutlineOf(const QTreeWidgetItem* ANode) {
  // A null node, or one without stored data, gives null, so itemAt and currentItem results can be
  // passed on unchecked.
  return ANode ? ANode->data(0, kOutlineRole).value<TkxPDFOutline*>() : nullptr;
}

void TkxPDFOutlineViewer::SetActive(bool AValue) {
  FActive = AValue;
  LoadOutlines();
}

void TkxPDFOutlineViewer::LoadOutlines() {
  clear();
  if (!FActive || !FPDFDocument || !FPDFDocument->GetIsLoaded()) return;
  TkxPDFOutline* root = FPDFDocument->GetBookmarkRoot();
  if (TkxPDFOutline* first = root ? root->GetChild() : nullptr) BuildOutline(nullptr, first);
}

void TkxPDFOutlineViewer::BuildOutline(QTreeWidgetItem* AParent, TkxPDFOutline* AOutline) {
  // An explicit stack instead of recursion: a deep outline cannot exhaust the stack.
  std::vector<std::pair<QTreeWidgetItem*, TkxPDFOutline*>> pending{{AParent, AOutline}};
  while (!pending.empty()) {
    auto [parent, outline] = pending.back();
    pending.pop_back();
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, QString::fromStdU16String(outline->GetTitle()));
    node->setData(0, kOutlineRole, QVariant::fromValue(outline));
    // The next sibling after the children: pushed first, taken last.
    if (TkxPDFOutline* next = outline->GetNext()) pending.emplace_back(parent, next);
    // Taken next, as the last one pushed: for A with child A1 and sibling B the stack holds B, A1,
    // so nodes are made in the order A, A1, B and each lands after its earlier siblings.
    if (TkxPDFOutline* child = outline->GetChild()) pending.emplace_back(node, child);
  }
}

void TkxPDFOutlineViewer::GoToNode(const QTreeWidgetItem* ANode) {
  if (!FPDFDocument || !FPDFDocument->GetIsLoaded()) return;
  TkxPDFOutline* outline = OutlineOf(ANode);
  if (!outline) return;
  // A web address asks and opens as a link does; it needs no viewer.
  if (auto* uri = dynamic_cast<TkxPDFURIAction*>(outline->GetAction())) {
    ConfirmAndOpenLink(uri->GetURI());
    return;
  }
  if (!FPDFViewer) return;
  // A full view wins over a bare page number; an outline with neither leaves the viewer where it
  // is.
  if (const std::optional<TkxDestinationView> view = outline->GetView())
    ShowDestination(*FPDFViewer, *view);
  else if (TkxPDFDestination* destination = outline->GetDestination())
    FPDFViewer->GoToPage(destination->GetPageNo(), 0, 0);
}

void TkxPDFOutlineViewer::mouseReleaseEvent(QMouseEvent* AEvent) {
  GoToNode(itemAt(AEvent->position().toPoint()));
  QTreeWidget::mouseReleaseEvent(AEvent);
}

void TkxPDFOutlineViewer::keyReleaseEvent(QKeyEvent* AEvent) {
  // Qt reports the main key as Return and the keypad one as Enter.
  if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter || AEvent->key() == Qt::Key_Space)
    GoToNode(currentItem());
  QTreeWidget::keyReleaseEvent(AEvent);
}

}  // namespace pdcomps
