// The search panel: its results equal the document component's SearchAll, Cancel stops
// between pages, a click shows the hit in the linked viewer, and the two faces swap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFSearchPanel.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxRegions.h"
#include "tests/components/viewer/PagesFixture.h"
#include "tests/legacy/ui/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace pdcomps {
namespace {

namespace fs = std::filesystem;

// One page per line of text, in Helvetica, 612 x 792.
std::string TextPages(const std::vector<std::string>& ALines) {
  // Each line goes unescaped into a PDF string in parentheses, so it must not contain a backslash
  // or an unpaired parenthesis.
  std::vector<std::string> contents;
  for (const std::string& line : ALines) contents.push_back("BT /F1 14 Tf 72 700 Td (" + line + ") Tj ET");
  return testing::PagesPdf(
      contents, 612, 792,
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >>");
}

// Clicks Cancel while the page given is reported, as a user would between pages.
class TCancellingPanel : public TkxPDFSearchPanel {
public:
  // Pages are counted from 1, so the default of 0 never cancels.
  int CancelAtPage = 0;
  std::vector<int> Reported;

protected:
  void SearchEvent(TkxExProPDFDocument* ASender, TkxSearchStringList& AList, int32_t APageNum,
                   bool& AContinue) override {
    // The base class handles the page first, so its hits are already dealt with when Cancel is
    // clicked.
    TkxPDFSearchPanel::SearchEvent(ASender, AList, APageNum, AContinue);
    Reported.push_back(APageNum);
    if (APageNum == CancelAtPage) GetSearchDisplay()->btnCancel()->click();
  }
};

// Every test starts with a visible panel and a loaded document of ten pages, but the two are not
// linked: a test calls SetPDFDocument itself, then Ask, and then clicks Search.
class SearchPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Test mode sends Qt's standard folders to separate test locations, so a run does not touch
    // the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    std::vector<std::string> lines;
    for (int k = 1; k <= 10; ++k) lines.push_back("needle on page " + std::to_string(k));
    // Page 2 holds "apple" twice, "tart" once and still one "needle", so a search for "needle"
    // finds exactly one hit on each of the ten pages.
    lines[1] = "apple pie and apple tart with a needle";
    testsupport::WriteFile(Pdf, TextPages(lines));
    ASSERT_TRUE(Document.LoadFromFile(Pdf.u16string(), std::u16string()));
    // A child widget counts as visible only when its parents are shown, and the tests check which
    // face is visible.
    Panel.show();
  }
  void Ask(const char* AText) {
    // The panel is made active before the text is set, since an inactive panel keeps its search
    // field and button disabled. The search itself is not started here.
    Panel.SetActive(true);
    Panel.GetSearchDisplay()->edtSearch()->setText(QString::fromUtf8(AText));
  }
  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < Panel.GetSearchResult()->count(); ++i)
      out.push_back(Panel.GetSearchResult()->item(i)->text().toStdU16String());
    return out;
  }

  testsupport::TempDir Dir;
  fs::path Pdf = Dir / "pages.pdf";
  TkxPDFDocument Document;
  TCancellingPanel Panel;
};

TEST_F(SearchPanelTest, SearchIsEnabledByATextThatIsNotBlank) {
  Panel.SetPDFDocument(&Document);
  Ask("   ");
  EXPECT_FALSE(Panel.GetSearchDisplay()->btnSearch()->isEnabled());
  EXPECT_FALSE(Panel.GetSearchDisplay()->btnCancel()->isEnabled());
  Panel.GetSearchDisplay()->edtSearch()->setText(" x ");
  EXPECT_TRUE(Panel.GetSearchDisplay()->btnSearch()->isEnabled());
  EXPECT_TRUE(Panel.GetSearchDisplay()->btnCancel()->isEnabled());
  // The text " x " is still in the field, so it is the inactive state alone that disables the
  // button.
  Panel.SetActive(false);
  EXPECT_FALSE(Panel.GetSearchDisplay()->btnSearch()->isEnabled());
  EXPECT_FALSE(Panel.GetSearchDisplay()->edtSearch()->isEnabled());
}

TEST_F(SearchPanelTest, ResultsEqualTheComponentsSearchAndTheSummaryCountsThem) {
  Panel.SetPDFDocument(&Document);
  // The spaces around the word are trimmed before the search: the result face shows "apple", and
  // the hits equal those of a search for the bare word.
  Ask(" apple ");
  Panel.GetSearchDisplay()->btnSearch()->click();
  TkxSearchStringList expected;
  Document.SearchAll(u"apple", TkxSearchTypes(), expected, 1);
  ASSERT_EQ(expected.GetCount(), 2);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{expected.GetString(0), expected.GetString(1)}));
  EXPECT_EQ(Entries()[0], Entries()[1]) << "one line, listed once per hit";
  EXPECT_EQ(Panel.GetSearchResultDisplay()->edtSearchInstances()->text(), "2");
  EXPECT_EQ(Panel.GetSearchResultDisplay()->edtQueryText()->text(), "apple");
  EXPECT_TRUE(Panel.GetSearchResultDisplay()->isVisible());
  EXPECT_FALSE(Panel.GetSearchDisplay()->isVisible());
  // Without a viewer a click highlights nothing; New Search asks again.
  Panel.GetSearchResult()->setCurrentRow(0);
  Panel.HighLightList();
  Panel.GetSearchResultDisplay()->NewSearch()->click();
  EXPECT_TRUE(Panel.GetSearchDisplay()->isVisible());
  // Going back to the query face also empties the list, so old hits do not mix with the next
  // search.
  EXPECT_EQ(Panel.GetSearchResult()->count(), 0);
}

TEST_F(SearchPanelTest, OptionsReachTheSearch) {
  Panel.SetPDFDocument(&Document);
  Ask("APPLE");
  // The pages contain "apple" in small letters only, so a search that respects case finds nothing.
  Panel.GetSearchDisplay()->chkCaseSearch()->setChecked(true);
  Panel.GetSearchDisplay()->btnSearch()->click();
  EXPECT_EQ(Panel.GetSearchResult()->count(), 0);
  Panel.OnBtnNewSearchClick();
  // Case matching is switched off again so that the whole-word option alone decides. "app" occurs
  // only inside "apple" and must not count.
  Panel.GetSearchDisplay()->chkCaseSearch()->setChecked(false);
  Panel.GetSearchDisplay()->chkWholeSearch()->setChecked(true);
  Panel.GetSearchDisplay()->edtSearch()->setText("app");
  Panel.GetSearchDisplay()->btnSearch()->click();
  EXPECT_EQ(Panel.GetSearchResult()->count(), 0);
}

TEST_F(SearchPanelTest, CancelDuringAPageEndsTheSearchAfterTheNext) {
  Panel.SetPDFDocument(&Document);
  Panel.CancelAtPage = 5;
  Ask("needle");
  Panel.GetSearchDisplay()->btnSearch()->click();
  // Cancel is clicked while page 5 is reported, yet page 6 is still searched and reported before
  // the search ends. With one "needle" on each page this makes 6 hits.
  EXPECT_EQ(Panel.Reported, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Panel.GetSearchResultDisplay()->edtSearchInstances()->text(), "6");
}

TEST_F(SearchPanelTest, TheViewersDocumentIsSearchedAndAClickShowsTheHit) {
  TkxPDFDocument other;
  const fs::path otherPdf = Dir / "other.pdf";
  testsupport::WriteFile(otherPdf, TextPages({"nothing here", "nor here"}));
  ASSERT_TRUE(other.LoadFromFile(otherPdf.u16string(), std::u16string()));
  TkxPDFViewer viewer;
  viewer.resize(700, 600);
  viewer.show();
  viewer.SetPDFDocument(&Document);
  viewer.SetActive(true);
  // The panel is given a document without the word as well as a viewer. Finding one hit proves
  // that the viewer's document takes precedence.
  Panel.SetPDFDocument(&other);
  Panel.SetPDFViewer(&viewer);
  Ask("tart");
  Panel.GetSearchDisplay()->btnSearch()->click();
  ASSERT_EQ(Panel.GetSearchResult()->count(), 1);
  // The row is selected in code and HighLightList called directly, so the test needs no mouse
  // event.
  Panel.GetSearchResult()->setCurrentRow(0);
  Panel.HighLightList();
  const TkxHighlightWidget& hit = viewer.GetSearchHighlighter();
  // The page index counts from 1: "tart" stands in the second line, which is page 2.
  EXPECT_EQ(hit.PageIndex, 2);
  EXPECT_EQ(viewer.GetSearchHighlightColor(), 0xDAC199u);
  EXPECT_EQ(viewer.GetCurrentPageIndex(), 2);
  const TkxSearchElement* element = Panel.GetSearchResult()->HitAt(0);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(hit.ActualBoundsRect.Left, element->GetBoundingRect().Left);
  EXPECT_EQ(hit.ActualBoundsRect.Top, element->GetBoundingRect().Top);
}

TEST_F(SearchPanelTest, ResizingKeepsTheListInsideThePanel) {
  Panel.resize(300, 600);
  // The list is 16 pixels narrower than the panel, while the search face below takes the full 300.
  EXPECT_EQ(Panel.GetSearchResult()->width(), 284);
  // 432 with the designed faces of 160 pixels; lower by what a larger font adds to them.
  EXPECT_EQ(Panel.GetSearchResult()->height(), 600 - 3 - Panel.GetSearchResult()->y());
  EXPECT_GE(Panel.GetSearchResult()->y(), 165);
  // The list starts 5 pixels below the face: 160 + 5 = 165 as designed. With 3 pixels left free at
  // the bottom, 600 - 165 - 3 gives the height of 432.
  EXPECT_EQ(Panel.GetSearchResult()->y(), Panel.GetSearchDisplay()->height() + 5);
  EXPECT_EQ(Panel.GetSearchDisplay()->width(), 300);
}

TEST_F(SearchPanelTest, NoCaptionIsClippedAndNoControlsOverlap) {
  for (QFrame* face : std::initializer_list<QFrame*>{Panel.GetSearchDisplay(), Panel.GetSearchResultDisplay()}) {
    // Only direct children are compared, since the inner parts of a compound control naturally
    // overlap it.
    const QList<QWidget*> controls = face->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
      // A control that wraps its text has no single right width, so its height is checked against
      // what the present width requires. The others must reach their size hint both ways.
      if (control->hasHeightForWidth()) {
        EXPECT_GE(control->height(), control->heightForWidth(control->width()));
      } else {
        EXPECT_GE(control->width(), control->sizeHint().width()) << control->metaObject()->className();
        EXPECT_GE(control->height(), control->sizeHint().height()) << control->metaObject()->className();
      }
      EXPECT_TRUE(face->rect().contains(control->geometry())) << control->metaObject()->className();
      for (QWidget* other : controls) {
        if (other == control) continue;
        // Controls that merely touch share no pixel and pass, because intersects needs a common
        // area.
        EXPECT_FALSE(control->geometry().intersects(other->geometry()))
            << control->metaObject()->className() << " and " << other->metaObject()->className();
      }
    }
  }
}

}  // namespace
}  // namespace pdcomps
