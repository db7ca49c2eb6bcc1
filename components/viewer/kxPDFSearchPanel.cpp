/*
 * Searches a document and lists the hits, switching between two faces that share one place: one
 * asks, the other sums up. A click on Search clears the list and gives the document a callback
 * that adds each page's hits. The callback also processes pending events, so a click on Cancel can
 * set the flag that the next call reads. Clicking a row highlights the hit stored at the same
 * index in the linked viewer. Whenever the searched document is set through SetSearchPanelDoc, the
 * list is emptied and the asking face returns, since old hits would point into another document.
 */
#include "components/viewer/kxPDFSearchPanel.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "components/document/kxPDFClasses.h"

namespace pdcomps {

namespace {

constexpr int kPanelWidth = 262, kPanelHeight = 528, kMinHeight = 160, kDisplayHeight = 160;
// The list starts 8 from the left and is 16 narrower than the panel, which leaves 8 on the right:
// a panel 262 wide holds a list 246 wide.
constexpr int kListLeft = 8, kListGap = 5, kSideRoom = 16, kListBottomRoom = 3;
// The search highlight of a clicked hit, RGB(153, 193, 218) as $BBGGRR.
constexpr TColor kHitColor = 0xDAC199;

struct TPlacement {
  QWidget* Control;
  int Left, Top, Width, Height;
};

// Places controls at their designed rectangles, each grown where its text needs more
// room and moved down below an earlier one it would then cover, so that no caption is
// clipped and nothing overlaps whatever the font.
void Place(std::initializer_list<TPlacement> AControls) {
  // Order matters: a control gives way only to those listed before it, so each list below runs
  // from top to bottom.
  std::vector<QRect> placed;
  for (const TPlacement& p : AControls) {
    const QSize hint = p.Control->sizeHint();
    // A wrapping label keeps its designed width and takes the lines it needs.
    const bool wraps = p.Control->hasHeightForWidth();
    const int width = wraps ? p.Width : std::max(p.Width, hint.width());
    const int height = std::max(p.Height, wraps ? p.Control->heightForWidth(width) : hint.height());
    // QRect::bottom is the last row covered, hence the 1 added below: a control at 8 that grows to
    // 25 high ends on row 32, and one designed at 28 beneath it moves to 33.
    QRect r(p.Left, p.Top, width, height);
    for (const QRect& earlier : placed)
      if (r.intersects(earlier)) r.moveTop(earlier.bottom() + 1);
    p.Control->setGeometry(r);
    placed.push_back(r);
  }
}

QLabel* Label(QWidget* AParent, const char* AText) { return new QLabel(QString::fromUtf8(AText), AParent); }

QPushButton* Button(QWidget* AParent, const char* AText) {
  auto* button = new QPushButton(QString::fromUtf8(AText), AParent);
  button->setDefault(true);
  return button;
}

// A read-only, borderless, bold answer field that takes no focus.
QLineEdit* Answer(QWidget* AParent) {
  auto* edit = new QLineEdit(AParent);
  edit->setReadOnly(true);
  edit->setFrame(false);
  edit->setFocusPolicy(Qt::NoFocus);
  QFont bold = edit->font();
  bold.setBold(true);
  edit->setFont(bold);
  QPalette palette = edit->palette();
  // Lets the panel's white show through, so the field reads as plain text rather than as an input
  // box.
  palette.setColor(QPalette::Base, Qt::transparent);
  edit->setPalette(palette);
  return edit;
}

// Without a fill of its own the face shows the panel's background.
void PlainFrame(QFrame* AFrame) {
  AFrame->setFrameShape(QFrame::NoFrame);
  AFrame->setAutoFillBackground(false);
}

}  // namespace

// ---- The result list

void TkxSearchList::AddHit(const std::u16string& ALine, std::unique_ptr<TkxSearchElement> AHit) {
  // Row i and FHits[i] belong together, so a null hit is stored as well; inserting, removing or
  // sorting rows through QListWidget directly would break the pairing.
  addItem(QString::fromStdU16String(ALine));
  FHits.push_back(std::move(AHit));
}

// Use this and not the inherited clear(), which would leave the old hits behind and pair them with
// the next search's rows.
void TkxSearchList::Clear() {
  clear();
  FHits.clear();
}

const TkxSearchElement* TkxSearchList::HitAt(int AIndex) const {
  // currentRow gives -1 when nothing is selected, so the sign is tested before the cast to an
  // unsigned index.
  return AIndex >= 0 && static_cast<size_t>(AIndex) < FHits.size() ? FHits[static_cast<size_t>(AIndex)].get()
                                                                    : nullptr;
}

// ---- The two faces

TkxSearchDisplay::TkxSearchDisplay(QWidget* AParent)
    : QFrame(AParent),
      FbtnSearch(Button(this, "Search")),
      FbtnCancel(Button(this, "Cancel")),
      FchkWholeSearch(new QCheckBox(QStringLiteral("Whole words only"), this)),
      FchkCaseSearch(new QCheckBox(QStringLiteral("Case-Sensitive"), this)),
      FedtSearch(new QLineEdit(this)),
      FlblSearch(Label(this, "What word or phrase would you like to search for?")) {
  PlainFrame(this);
  // Must come before Place, which asks hasHeightForWidth: the question then keeps its 240 width
  // and grows downward. At 39 high it would cover rows 14 to 52 and push the edit box from 40 to
  // 53.
  FlblSearch->setWordWrap(true);
  Place({{FlblSearch, 8, 14, 240, 13},
         {FedtSearch, 8, 40, 240, 21},
         {FchkCaseSearch, 8, 86, 105, 17},
         {FchkWholeSearch, 8, 112, 121, 17},
         {FbtnSearch, 8, 138, 60, 20},
         {FbtnCancel, 98, 138, 60, 20}});
  // Qt's default tab order is the order of creation, which here begins with the buttons; this one
  // follows the face from top to bottom.
  setTabOrder(FedtSearch, FchkCaseSearch);
  setTabOrder(FchkCaseSearch, FchkWholeSearch);
  setTabOrder(FchkWholeSearch, FbtnSearch);
  setTabOrder(FbtnSearch, FbtnCancel);
}

TkxSearchResultDisplay::TkxSearchResultDisplay(QWidget* AParent)
    : QFrame(AParent),
      FedtResult(Label(this, "Results:")),
      FedtSearchInstances(Answer(this)),
      FedtQueryText(Answer(this)),
      FNewSearch(Button(this, "New Search")),
      FlblSearchInstances(Label(this, "Total instances found:")),
      FlblQueryText(Label(this, "Finished searching for:")) {
  PlainFrame(this);
  // Even at the designed sizes one control moves: the query field at 28, 21 high, ends on row 48,
  // so the label designed at 48 goes to 49.
  Place({{FlblQueryText, 8, 8, 115, 13},
         {FedtQueryText, 8, 28, 240, 21},
         {FlblSearchInstances, 8, 48, 110, 13},
         {FedtSearchInstances, 8, 68, 61, 21},
         {FNewSearch, 8, 100, 70, 20},
         {FedtResult, 8, 135, 240, 21}});
}

// ---- The panel

TkxPDFSearchPanel::TkxPDFSearchPanel(QWidget* AParent)
    : QFrame(AParent),
      FAbout(kxAboutText),
      FVersion(kxVersionText),
      SearchResult(new TkxSearchList(this)),
      SearchDisplay(new TkxSearchDisplay(this)),
      SearchResultDisplay(new TkxSearchResultDisplay(this)) {
  setFrameShape(QFrame::NoFrame);
  // Resizing can reach LayOut through resizeEvent, which is why the list and both faces are
  // already made in the initializer list.
  setMinimumSize(kPanelWidth, kMinHeight);
  resize(kPanelWidth, kPanelHeight);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  // The faces are as high as designed, or as their controls need with a larger font.
  const int faceHeight = std::max({kDisplayHeight, SearchDisplay->childrenRect().bottom() + 2,
                                   SearchResultDisplay->childrenRect().bottom() + 2});
  // Both faces take the same rectangle, so exactly one should be showing at a time; Refresh and
  // OnBtnSearchClick swap them.
  SearchDisplay->setGeometry(0, 0, kPanelWidth, faceHeight);
  SearchResultDisplay->setGeometry(0, 0, kPanelWidth, faceHeight);
  SearchResultDisplay->hide();
  SearchResult->move(kListLeft, faceHeight + kListGap);
  // Called directly because Qt holds back the resize event of a widget that is not yet shown.
  LayOut();
  // Both buttons stay off until the panel is active and has text to search for.
  SearchDisplay->btnSearch()->setEnabled(false);
  SearchDisplay->btnCancel()->setEnabled(false);
  connect(SearchDisplay->btnSearch(), &QPushButton::clicked, this, [this] { OnBtnSearchClick(); });
  connect(SearchDisplay->btnCancel(), &QPushButton::clicked, this, [this] { Cancel(); });
  connect(SearchDisplay->edtSearch(), &QLineEdit::textChanged, this, [this] { OnEditChange(); });
  connect(SearchResultDisplay->NewSearch(), &QPushButton::clicked, this, [this] { OnBtnNewSearchClick(); });
  connect(SearchResult, &QListWidget::itemClicked, this, [this] { HighLightList(); });
  // Continues the chain begun inside the asking face, so Tab goes on to New Search and then to the
  // results.
  setTabOrder(SearchDisplay->btnCancel(), SearchResultDisplay->NewSearch());
  setTabOrder(SearchResultDisplay->NewSearch(), SearchResult);
}

TkxPDFSearchPanel::~TkxPDFSearchPanel() = default;

void TkxPDFSearchPanel::resizeEvent(QResizeEvent* AEvent) {
  QFrame::resizeEvent(AEvent);
  LayOut();
}

void TkxPDFSearchPanel::LayOut() {
  // Both faces span the panel, so that their 240-pixel controls at 8 are never cut.
  SearchDisplay->resize(width(), SearchDisplay->height());
  SearchResultDisplay->resize(width(), SearchResultDisplay->height());
  // With the list at 165, a panel 528 high gives it 528 - 165 - 3 = 360. At the minimum height of
  // 160 the result would be -8, so it is held at 0.
  SearchResult->resize(width() - kSideRoom, std::max(0, height() - SearchResult->y() - kListBottomRoom));
}

void TkxPDFSearchPanel::SetPDFDocument(TkxCustomPDFDocument* AValue) {
  FPDFDocument = AValue;
  SetSearchPanelDoc(AValue);
  SetSearchbtnEnable();
}

void TkxPDFSearchPanel::SetPDFViewer(TkxPDFViewer* AValue) {
  FPDFViewer = AValue;
  // Unlinking the viewer leaves the list and the searched document alone, and a viewer without a
  // document keeps the one set earlier.
  if (!AValue) return;
  if (TkxCustomPDFDocument* document = AValue->GetPDFDocument()) SetSearchPanelDoc(document);
  SetSearchbtnEnable();
}

void TkxPDFSearchPanel::SetSearchPanelDoc(TkxCustomPDFDocument* ADoc) {
  FSearchPanelDoc = ADoc;
  Refresh();
}

void TkxPDFSearchPanel::Refresh() {
  SearchResultDisplay->hide();
  SearchDisplay->show();
  SearchResult->Clear();
  // Asks the viewer to repaint, as the hits it may have been showing have just left the list.
  if (FPDFViewer && Loaded(FPDFViewer->GetPDFDocument())) FPDFViewer->update();
}

void TkxPDFSearchPanel::SetSearchbtnEnable() {
  // While the panel is inactive, typing or linking a document cannot switch the buttons on.
  if (!FActive) return;
  // Spaces alone count as no text, matching PopulateListBox, which searches for the trimmed text.
  const bool any = !SearchDisplay->edtSearch()->text().trimmed().isEmpty();
  SearchDisplay->btnSearch()->setEnabled(any);
  SearchDisplay->btnCancel()->setEnabled(any);
}

void TkxPDFSearchPanel::SetEditFocus() {
  QLineEdit* edit = SearchDisplay->edtSearch();
  // isVisibleTo(this) ignores whether the panel itself is shown yet and is false while the result
  // face hides the edit box.
  if (edit->isEnabled() && edit->isVisibleTo(this)) edit->setFocus(Qt::OtherFocusReason);
}

void TkxPDFSearchPanel::SetActive(bool AValue) {
  FActive = AValue;
  SearchDisplay->edtSearch()->setEnabled(AValue);
  SearchDisplay->chkCaseSearch()->setEnabled(AValue);
  SearchDisplay->chkWholeSearch()->setEnabled(AValue);
  QPushButton* search = SearchDisplay->btnSearch();
  if (!AValue) {
    search->setEnabled(false);
  } else {
    // Picks up a document the viewer received after it was linked here. It is assigned directly,
    // without Refresh, so the face and list stay as they are.
    if (!FSearchPanelDoc && FPDFViewer && FPDFViewer->GetPDFDocument()) FSearchPanelDoc = FPDFViewer->GetPDFDocument();
    if (!Loaded(FSearchPanelDoc)) {
      search->setEnabled(false);
    } else if (!SearchDisplay->edtSearch()->text().trimmed().isEmpty()) {
      search->setEnabled(true);
    } else {
      // Focus moves to the edit box only when a loaded document is waiting for text; with text
      // already there, Search is enabled instead.
      SetEditFocus();
    }
  }
  if (search->isEnabled()) SearchDisplay->btnCancel()->setEnabled(true);
}

void TkxPDFSearchPanel::OnEditChange() {
  if (Loaded(FSearchPanelDoc)) SetSearchbtnEnable();
}

void TkxPDFSearchPanel::OnBtnSearchClick() {
  if (!FActive) return;
  SearchResult->Clear();
  // A linked viewer decides alone: if it has no document, the one set through SetPDFDocument is
  // not tried, and nothing is searched.
  TkxCustomPDFDocument* document = FPDFViewer ? FPDFViewer->GetPDFDocument() : FPDFDocument.data();
  if (!Loaded(document)) return;
  // Its Refresh brings back the asking face, which stays up during the search so that Cancel can
  // be reached; the summary replaces it only afterwards.
  SetSearchPanelDoc(document);
  PopulateListBox();
  SearchDisplay->hide();
  SearchResultDisplay->show();
}

void TkxPDFSearchPanel::PopulateListBox() {
  // SearchAll is called on the derived document class, so a document of another kind leaves the
  // list empty.
  auto* document = dynamic_cast<TkxExProPDFDocument*>(FSearchPanelDoc.data());
  if (!document) return;
  TkxSearchTypes options;
  if (SearchDisplay->chkCaseSearch()->isChecked()) options.Include(stCaseSensitive);
  if (SearchDisplay->chkWholeSearch()->isChecked()) options.Include(stWholeWord);
  const QString text = SearchDisplay->edtSearch()->text().trimmed();
  // A Cancel clicked while no search ran stops nothing.
  FCancelled = false;
  document->SearchAll(text.toStdU16String(), options,
                      [this](TkxExProPDFDocument* ASender, TkxSearchStringList& AList, int32_t APage, bool& AGo) {
                        SearchEvent(ASender, AList, APage, AGo);
                      },
                      1);
  // Counted from the rows after SearchAll returns, so a cancelled search reports the hits found up
  // to then.
  SearchResultDisplay->edtSearchInstances()->setText(QString::number(SearchResult->count()));
  SearchResultDisplay->edtQueryText()->setText(text);
}

void TkxPDFSearchPanel::SearchEvent(TkxExProPDFDocument*, TkxSearchStringList& AList, int32_t, bool& AContinue) {
  // Reads a Cancel clicked while the previous call was processing events, then resets it so that
  // one click ends one search. The hits handed over with this call are still added below.
  AContinue = !FCancelled;
  FCancelled = false;
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    const TkxSearchElement* hit = AList.GetObject(i);
    // The row gets its own copy because AList and its elements belong to the search, while the row
    // must keep its hit for later clicks.
    SearchResult->AddHit(AList.GetString(i), hit ? hit->Copy() : nullptr);
  }
  SearchResult->update();
  // Between pages the user may click Cancel, a result or resize the panel.
  QCoreApplication::processEvents();
}

void TkxPDFSearchPanel::HighLightList() {
  const bool shown = FPDFViewer && Loaded(FPDFViewer->GetPDFDocument());
  if (shown) FPDFViewer->update();
  const int index = SearchResult->currentRow();
  const TkxSearchElement* hit = SearchResult->HitAt(index);
  // A row without a stored hit, or a viewer with no loaded document, ends the click with no
  // highlight.
  if (!hit || !shown) return;
  // The colour is set on the viewer before the region is highlighted, and it stays set there
  // afterwards.
  FPDFViewer->SetSearchHighlightColor(kHitColor);
  FPDFViewer->InternalHighlightRegion(hit->GetBoundingRect(), hit->GetPageNum(), true);
}

}  // namespace pdcomps
