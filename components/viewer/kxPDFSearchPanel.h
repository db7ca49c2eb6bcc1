#pragma once
// A search pane to dock beside a viewer: it asks for a word or phrase (case-sensitive
// and whole-word options), searches every page of the document through the document
// component, filling the result list page by page (Cancel stops it between pages),
// shows a summary, and highlights a hit in the linked viewer when it is clicked.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxExProPDFDoc.h"
#include "components/viewer/kxPDFViewer.h"

namespace pdcomps {

// The result list: each entry the text of the line holding a hit, with a copy of the hit.
class TkxSearchList : public QListWidget {
public:
  explicit TkxSearchList(QWidget* AParent = nullptr) : QListWidget(AParent) {}
  void AddHit(const std::u16string& ALine, std::unique_ptr<TkxSearchElement> AHit);
  void Clear();
  // Null outside the list.
  const TkxSearchElement* HitAt(int AIndex) const;

private:
  std::vector<std::unique_ptr<TkxSearchElement>> FHits;
};

// The asking face: question, edit box, the two options, Search and Cancel.
class TkxSearchDisplay : public QFrame {
public:
  explicit TkxSearchDisplay(QWidget* AParent);
  QLabel* lblSearch() const { return FlblSearch; }
  QLineEdit* edtSearch() const { return FedtSearch; }
  QCheckBox* chkCaseSearch() const { return FchkCaseSearch; }
  QCheckBox* chkWholeSearch() const { return FchkWholeSearch; }
  QPushButton* btnSearch() const { return FbtnSearch; }
  QPushButton* btnCancel() const { return FbtnCancel; }

private:
  QPushButton* FbtnSearch;
  QPushButton* FbtnCancel;
  QCheckBox* FchkWholeSearch;
  QCheckBox* FchkCaseSearch;
  QLineEdit* FedtSearch;
  QLabel* FlblSearch;
};

// The answered face: what was searched, how many hits, New Search.
class TkxSearchResultDisplay : public QFrame {
public:
  explicit TkxSearchResultDisplay(QWidget* AParent);
  QLabel* edtResult() const { return FedtResult; }
  QLineEdit* edtSearchInstances() const { return FedtSearchInstances; }
  QLineEdit* edtQueryText() const { return FedtQueryText; }
  QPushButton* NewSearch() const { return FNewSearch; }

private:
  QLabel* FedtResult;
  QLineEdit* FedtSearchInstances;
  QLineEdit* FedtQueryText;
  QPushButton* FNewSearch;
  QLabel* FlblSearchInstances;
  QLabel* FlblQueryText;
};

class TkxPDFSearchPanel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(bool Active READ GetActive WRITE SetActive)

public:
  explicit TkxPDFSearchPanel(QWidget* AParent = nullptr);
  ~TkxPDFSearchPanel() override;

  const std::u16string& GetAbout() const { return FAbout; }
  void SetAbout(const std::u16string& AValue) { FAbout = AValue; }
  const std::u16string& GetVersion() const { return FVersion; }
  void SetVersion(const std::u16string&) {}
  bool GetActive() const { return FActive; }
  void SetActive(bool AValue);
  TkxCustomPDFDocument* GetPDFDocument() const { return FPDFDocument.data(); }
  void SetPDFDocument(TkxCustomPDFDocument* AValue);
  TkxPDFViewer* GetPDFViewer() const { return FPDFViewer.data(); }
  void SetPDFViewer(TkxPDFViewer* AValue);

  // Shows the asking face and empties the result list.
  void Refresh();
  void SetSearchbtnEnable();
  void SetEditFocus();
  void Cancel() { FCancelled = true; }
  // Kept for the component's interface: it does nothing.
  void Search(const std::u16string&, bool, bool) {}

  TkxSearchDisplay* GetSearchDisplay() const { return SearchDisplay; }
  TkxSearchResultDisplay* GetSearchResultDisplay() const { return SearchResultDisplay; }
  TkxSearchList* GetSearchResult() const { return SearchResult; }

  void OnBtnSearchClick();
  void OnBtnNewSearchClick() { Refresh(); }
  void OnEditChange();
  void HighLightList();

protected:
  // One page's hits, from the document's search.
  virtual void SearchEvent(TkxExProPDFDocument* ASender, TkxSearchStringList& AList, int32_t APageNum,
                           bool& AContinue);
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void SetSearchPanelDoc(TkxCustomPDFDocument* ADoc);
  // The faces' widths and the list's size follow the panel's.
  void LayOut();
  void PopulateListBox();
  static bool Loaded(const TkxCustomPDFDocument* ADoc) { return ADoc && ADoc->GetIsLoaded(); }

  QPointer<TkxCustomPDFDocument> FSearchPanelDoc;
  std::u16string FAbout;
  std::u16string FVersion;
  QPointer<TkxCustomPDFDocument> FPDFDocument;
  QPointer<TkxPDFViewer> FPDFViewer;
  TkxSearchList* SearchResult;
  TkxSearchDisplay* SearchDisplay;
  TkxSearchResultDisplay* SearchResultDisplay;
  bool FActive = false;
  bool FCancelled = false;
};

}  // namespace pdcomps
