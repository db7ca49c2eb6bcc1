#pragma once
// A tree of a document's outline (bookmarks) that moves a linked viewer to an item's
// page and view (explicit or named destinations, or GoTo actions) when the user clicks
// the item or confirms it with Enter or Space; an item with a web address asks and opens
// it as a link does. The tree is built when Active is set, from the document
// component's outline wrappers, and stays as it was until Active is set again.
#include <QPointer>
#include <QTreeWidget>
#include <string>

#include "components/document/kxCstPDFDoc.h"
#include "components/viewer/kxPDFViewer.h"

namespace pdcomps {

class TkxPDFOutline;

class TkxPDFOutlineViewer : public QTreeWidget {
  Q_OBJECT
  Q_PROPERTY(bool Active READ GetActive WRITE SetActive)

public:
  explicit TkxPDFOutlineViewer(QWidget* AParent = nullptr);
  ~TkxPDFOutlineViewer() override;

  const std::u16string& GetAbout() const { return FAbout; }
  void SetAbout(const std::u16string&) {}
  const std::u16string& GetVersion() const { return FVersion; }
  void SetVersion(const std::u16string&) {}
  bool GetActive() const { return FActive; }
  // Stores the value and builds the tree again (empty unless active with a loaded document).
  void SetActive(bool AValue);
  TkxCustomPDFDocument* GetPDFDocument() const { return FPDFDocument.data(); }
  // Only stores the link; the tree follows at the next SetActive.
  void SetPDFDocument(TkxCustomPDFDocument* AValue) { FPDFDocument = AValue; }
  TkxPDFViewer* GetPDFViewer() const { return FPDFViewer.data(); }
  void SetPDFViewer(TkxPDFViewer* AValue) { FPDFViewer = AValue; }

  void LoadOutlines();
  void ClearOutlines() { clear(); }
  // The outline item a node shows.
  static TkxPDFOutline* OutlineOf(const QTreeWidgetItem* ANode);

  // Kept for the component's interface: the tree is never stored.
  void LoadFromFile(const std::u16string&) {}
  void SaveToFile(const std::u16string&) {}

protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;

private:
  // Adds AOutline and, depth first, its children under it and its following siblings
  // after it.
  void BuildOutline(QTreeWidgetItem* AParent, TkxPDFOutline* AOutline);
  void GoToNode(const QTreeWidgetItem* ANode);

  QPointer<TkxCustomPDFDocument> FPDFDocument;
  QPointer<TkxPDFViewer> FPDFViewer;
  bool FActive = false;
  std::u16string FAbout;
  std::u16string FVersion;
};

}  // namespace pdcomps
