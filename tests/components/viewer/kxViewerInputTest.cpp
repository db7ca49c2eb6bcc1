// The viewer's tools on the fake document, offscreen: marquee selection in page space
// with its labels, highlight regions and their mouse reports, the search hit, snapshots
// to the clipboard, the hand tool's travel, the zoom tool, the default menu, printing
// that keeps the caller's unit, and the size of the current view.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPicture>
#include <gtest/gtest.h>

#include "components/document/kxPDFExceptions.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "tests/components/viewer/ViewerTestSupport.h"

namespace pdcomps {
namespace {

using testing::TViewerFixture;

void Mouse(QWidget& AWidget, QEvent::Type AType, QPoint AAt, Qt::MouseButton AButton, Qt::MouseButtons AButtons,
           Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
  QMouseEvent event(AType, AAt, AWidget.mapToGlobal(AAt), AButton, AButtons, AModifiers);
  QApplication::sendEvent(&AWidget, &event);
}

// Press at A, moves to B in ASteps, release at B.
void Drag(QWidget& AWidget, QPoint A, QPoint B, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, int ASteps = 4,
          Qt::MouseButton AButton = Qt::LeftButton) {
  Mouse(AWidget, QEvent::MouseButtonPress, A, AButton, AButton, AModifiers);
  for (int i = 1; i <= ASteps; ++i)
    Mouse(AWidget, QEvent::MouseMove, A + (B - A) * i / ASteps, Qt::NoButton, AButton, AModifiers);
  Mouse(AWidget, QEvent::MouseButtonRelease, B, AButton, Qt::NoButton, AModifiers);
}

struct TTools : TViewerFixture {
  TTools() : TViewerFixture(testing::TkxFakeViewerDocument::Letter(20), 1000, 1200) {
    Viewer->SetZoomType(sztActualSize);
    Open();
  }
  TkxPageSurface& Surface(TPageIndex APage) { return *Viewer->GetPageSurfaceOf(APage); }
};

TEST(ViewerInput, MarqueeSelectionInPageSpace) {
  TTools f;
  TkxPDFViewer& v = *f.Viewer;
  v.SetViewerMode(vmSelect);
  std::vector<std::u16string> labels;
  v.OnMarqueeSelect = [&](TkxPDFViewer*, Qt::KeyboardModifiers, const TRect&, QFont&, TColor&, std::u16string& ALabel,
                          TPageIndex) { labels.push_back(ALabel); };
  Drag(f.Surface(1), {100, 50}, {300, 250});
  ASSERT_EQ(v.GetSelectedRegionsCount(), 1);
  auto& region = static_cast<TkxSelectedRegion&>(*v.GetSelectedRegions()[0]);
  EXPECT_EQ(region.GetStartPoint().X, 100);
  EXPECT_EQ(region.GetStartPoint().Y, 50);
  EXPECT_EQ(region.GetEndPoint().X, 300);
  EXPECT_EQ(region.GetEndPoint().Y, 250);
  EXPECT_EQ(region.GetWidth(), 200);
  EXPECT_EQ(region.GetHeight(), 200);
  EXPECT_TRUE(region.GetInteractive());
  // Ctrl keeps the first; the labels count up.
  Drag(f.Surface(1), {400, 400}, {500, 500}, Qt::ControlModifier);
  EXPECT_EQ(v.GetSelectedRegionsCount(), 2);
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"Region 1", u"Region 2"}));
  // At zoom 200 the same region covers twice the surface size; turned, the same content.
  v.SetZoom(200);
  QWidget& overlay = v.GetSelectedRegions()[0]->GetRegionHighlighter();
  EXPECT_EQ(overlay.geometry(), QRect(200, 100, 400, 400));
  v.RotateClockwise90();
  const TPoint corner = v.GetTransformedPoint({100, 50}, 1);
  EXPECT_EQ(overlay.geometry().topRight() + QPoint(1, 0), QPoint(corner.X, corner.Y));
  // A plain click clears and adds nothing.
  Drag(v.GetPageSurfaceOf(1) ? *v.GetPageSurfaceOf(1) : f.Surface(1), {10, 10}, {10, 10});
  EXPECT_EQ(v.GetSelectedRegionsCount(), 0);
  v.ClearAllRegions();
  EXPECT_EQ(v.GetSelectedRegionsCount(), 0);
}

TEST(ViewerInput, HighlightsTheSearchHitAndScrolling) {
  TTools f;
  TkxPDFViewer& v = *f.Viewer;
  std::vector<TkxViewerMouseActivity> reports;
  QObject tag;
  v.OnRegionMouseActivity = [&](TkxPDFViewer*, Qt::KeyboardModifiers, TkxViewerMouseActivity AActivity, int32_t APage,
                                int32_t, int32_t, TkxRegion*, QObject* AObject) {
    EXPECT_EQ(APage, 1);
    EXPECT_EQ(AObject, &tag);
    reports.push_back(AActivity);
  };
  const int interactive = v.HighlightRegion({50, 60, 150, 160}, 1, u"note", clYellow, true, &tag, false);
  const int passive = v.HighlightRegion({200, 60, 300, 160}, 1, u"hidden", clYellow, false, nullptr, true);
  TkxHighlightWidget& on = v.GetHighlightedRegions()[interactive]->GetRegionHighlighter();
  TkxHighlightWidget& off = v.GetHighlightedRegions()[passive]->GetRegionHighlighter();
  EXPECT_EQ(on.geometry(), QRect(50, 60, 100, 100));
  EXPECT_EQ(on.toolTip(), QString("note"));
  EXPECT_TRUE(off.toolTip().isEmpty());
  EXPECT_TRUE(off.testAttribute(Qt::WA_TransparentForMouseEvents));
  Drag(on, {5, 5}, {6, 6}, Qt::NoModifier, 1);
  EXPECT_EQ(reports, (std::vector<TkxViewerMouseActivity>{vmaButtonDown, vmaMoving, vmaButtonUp}));
  // Out of the live range and back: the region is placed again where it was.
  v.GoToPage(15);
  EXPECT_EQ(v.GetPageSurfaceOf(1), nullptr);
  v.GoToPage(1);
  EXPECT_EQ(v.GetHighlightedRegions()[interactive]->GetRegionHighlighter().parentWidget(), v.GetPageSurfaceOf(1));
  EXPECT_EQ(v.GetHighlightedRegions()[interactive]->GetRegionHighlighter().geometry(), QRect(50, 60, 100, 100));

  // The search hit: its top comes two borders below the top of the view.
  v.InternalHighlightRegion({40, 300, 90, 320}, 5, true);
  EXPECT_EQ(v.GetVScrollPos(), v.GetScrollPosFromPageIndex(5) + 300 - 6);
  EXPECT_EQ(v.GetSearchHighlighter().parentWidget(), v.GetPageSurfaceOf(5));
  EXPECT_EQ(v.GetSearchHighlighter().BrushColor, v.GetSearchHighlightColor());
  // A press on a page hides it.
  Mouse(*v.GetPageSurfaceOf(5), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(v.GetPageManager().GetShowSearchRegion());
}

TEST(ViewerInput, SnapshotsGoToTheClipboardUnlessHandled) {
  TTools f;
  TkxPDFViewer& v = *f.Viewer;
  v.SetViewerMode(vmSnapshot);
  std::vector<bool> after;
  TRect seen;
  v.AfterSnapshot = [&](TkxPDFViewer*, int32_t, const TRect& ARect, bool& AHandled) {
    seen = ARect;
    after.push_back(AHandled);
  };
  QApplication::clipboard()->clear();
  Drag(f.Surface(1), {300, 250}, {100, 50});
  EXPECT_EQ(seen.Left, 100);
  EXPECT_EQ(seen.Top, 50);
  EXPECT_EQ(seen.Right, 200);
  EXPECT_EQ(seen.Bottom, 200);
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(200, 200));
  v.BeforeSnapshot = [](TkxPDFViewer*, int32_t, const TRect&, bool& AHandled) { AHandled = true; };
  QApplication::clipboard()->clear();
  Drag(f.Surface(1), {10, 10}, {60, 60});
  EXPECT_TRUE(QApplication::clipboard()->image().isNull());
  EXPECT_EQ(after, (std::vector<bool>{false, true}));
}

// A drag as the pointer makes it: press at A on the surface, ASteps moves along a
// straight line on the screen to A + ATravel, release there. The surface moves under the
// pointer as the view scrolls, so each event's place on it is taken anew.
void HandDrag(QWidget& ASurface, QPoint A, QPoint ATravel, int ASteps) {
  const QPoint start = ASurface.mapToGlobal(A);
  auto send = [&](QEvent::Type AType, QPoint AGlobal, Qt::MouseButton AButton, Qt::MouseButtons AButtons) {
    QMouseEvent event(AType, ASurface.mapFromGlobal(AGlobal), AGlobal, AButton, AButtons, Qt::NoModifier);
    QApplication::sendEvent(&ASurface, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= ASteps; ++i) send(QEvent::MouseMove, start + ATravel * i / ASteps, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + ATravel, Qt::LeftButton, Qt::NoButton);
}

TEST(ViewerInput, TheHandMovesTheViewByThePointersTravelAndTheZoomToolSteps) {
  TTools f;
  TkxPDFViewer& v = *f.Viewer;
  v.SetZoom(200);  // wide enough to move across too
  v.GoToPage(3);
  struct TCase {
    QPoint Travel;
    int Steps;
  };
  // Slow and fast, up, down and sideways, the first motion included: the view moves by
  // exactly the pointer's travel, the other way.
  for (const TCase& c : {TCase{{0, -8}, 8}, TCase{{0, -200}, 4}, TCase{{0, 150}, 1}, TCase{{-60, -300}, 12},
                         TCase{{35, 0}, 7}, TCase{{0, -200}, 2}}) {
    const int v0 = v.GetVScrollPos(), h0 = v.GetHScrollPos();
    TkxPageSurface* under = v.GetPageSurfaceOf(v.GetCurrentPageIndex());
    ASSERT_NE(under, nullptr);
    HandDrag(*under, {300, 300}, c.Travel, c.Steps);
    EXPECT_EQ(v.GetVScrollPos(), v0 - c.Travel.y()) << c.Travel.y() << " in " << c.Steps;
    EXPECT_EQ(v.GetHScrollPos(), h0 - c.Travel.x()) << c.Travel.x() << " in " << c.Steps;
  }
  // At the top the view stops; it does not run on when the pointer comes back.
  v.GoToPage(1);
  HandDrag(*v.GetPageSurfaceOf(1), {300, 300}, {0, 400}, 4);
  EXPECT_EQ(v.GetVScrollPos(), 0);
  v.SetZoomType(sztActualSize);

  v.SetViewerMode(vmZoom);
  std::vector<double> zooms;
  v.OnZoomChange = [&](TkxPDFViewer*, double AZoom) { zooms.push_back(AZoom); };
  Drag(*v.GetPageSurfaceOf(v.GetCurrentPageIndex()), {50, 50}, {50, 50});
  EXPECT_EQ(zooms.size(), 2u);
  const double zoomed = v.GetZoom();
  EXPECT_GT(zoomed, 100);
  Drag(*v.GetPageSurfaceOf(v.GetCurrentPageIndex()), {50, 50}, {50, 50}, Qt::ControlModifier);
  EXPECT_LT(v.GetZoom(), zoomed);
}

TEST(ViewerInput, TheDefaultMenuAndPrinting) {
  TTools f;
  TkxPDFViewer& v = *f.Viewer;
  QMenu* menu = v.GetDefaultMenu();
  EXPECT_EQ(menu, v.GetDefaultMenu());
  QStringList captions;
  for (QAction* action : menu->actions()) captions << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(captions, (QStringList{"Select Tool", "Hand Tool", "Zoom Tool", "Snapshot Tool", "Highlight Tool", "-",
                                   "Reset Viewer", "Rotate Clockwise", "Zoom in", "Zoom out", "-", "Print",
                                   "Export to Image"}));
  v.SetViewerMode(vmZoom);
  v.UpdateViewerModeOnPopupMenu();
  EXPECT_TRUE(menu->actions()[2]->isChecked());
  EXPECT_FALSE(menu->actions()[1]->isChecked());
  menu->actions()[0]->trigger();
  EXPECT_EQ(v.GetViewerMode(), vmSelect);
  menu->actions()[7]->trigger();
  EXPECT_EQ(v.GetRotationAngle(), raCW90);

  // Image export: the chosen name's folder, and the name itself as the prefix.
  v.GoToPage(3);
  v.ExportToImage(u"/some/folder/shot.bmp", itBitmap);
  EXPECT_EQ(f.Document.SavedImage, (std::vector<std::u16string>{u"3", u"/some/folder", u"shot.bmp"}));

  // Printing is not in this build, and whatever happens the caller's unit stays.
  f.Document.Unit = muMM;
  EXPECT_THROW(v.PrintDoc(true), ENotAvailableError);
  EXPECT_EQ(f.Document.Unit, muMM);
}

TEST(ViewerInput, TheCurrentViewOfOneWholePage) {
  TViewerFixture f(testing::TkxFakeViewerDocument::Letter(1), 1000, 1200);
  f.Viewer->SetZoomType(sztActualSize);
  f.Open();
  EXPECT_EQ(f.Viewer->GetCurrentViewImageSize(), QSize(816, 1056));
  const std::unique_ptr<QPicture> view = f.Viewer->GetCurrentViewMetafile();
  EXPECT_EQ(view->boundingRect().size(), QSize(816, 1056));
}

TEST(ViewerRegions, KeywordsOwnTheirHitListsAndTheListOwnsItsKeywords) {
  TTools f;
  TkxPDFViewer& v = *f.Viewer;
  // Hits placed as highlighted regions of the viewer, gathered under their keyword.
  const int first = v.HighlightRegion({10, 10, 60, 30}, 1, u"hit", clYellow, false, nullptr, true);
  const int second = v.HighlightRegion({10, 10, 60, 30}, 3, u"hit", clYellow, false, nullptr, true);
  TkxHighlightedKeywordsList keywords;
  auto keyword = std::make_unique<TkxHighlightedKeyword>(u"folio");
  TkxHighlightedKeyword* folio = keyword.get();
  EXPECT_EQ(folio->GetKeyword(), u"folio");
  TkxPageRegionsList& hits = folio->GetPageHighlightRegions();
  for (int index : {first, second}) {
    TkxRegion* region = v.GetHighlightedRegions()[static_cast<size_t>(index)].get();
    hits.Add(region);
    hits.GetPagesIDs().push_back(region->GetPageIndex());
    hits.GetPageHighlightRegions().push_back(region);
  }
  EXPECT_EQ(hits.GetCount(), 2);
  EXPECT_EQ(hits.Get(1)->GetPageIndex(), 3);
  EXPECT_EQ(hits.Get(2), nullptr);
  EXPECT_EQ(hits.GetPagesIDs(), (std::vector<TPageIndex>{1, 3}));
  // A keyword is a region of its own, with an overlay that answers its properties.
  folio->SetHint(u"folio: 2 hits");
  folio->SetHighlightColor(clSkyBlue);
  EXPECT_EQ(folio->GetHint(), u"folio: 2 hits");
  EXPECT_EQ(folio->GetHighlightColor(), clSkyBlue);
  EXPECT_EQ(keywords.Add(std::move(keyword)), 0);
  EXPECT_EQ(keywords.Add(std::make_unique<TkxHighlightedKeyword>(u"works")), 1);
  EXPECT_EQ(keywords.Get(0), folio);
  EXPECT_EQ(keywords.IndexOf(folio), 0);
  EXPECT_EQ(keywords.Get(5), nullptr);
  // Extracted, a keyword is the caller's; deleted, it is freed; the hits stay the viewer's.
  std::unique_ptr<TkxHighlightedKeyword> taken = keywords.Extract(folio);
  EXPECT_EQ(taken.get(), folio);
  EXPECT_EQ(keywords.GetCount(), 1);
  EXPECT_EQ(keywords.Extract(folio), nullptr);
  taken.reset();
  keywords.Delete(0);
  keywords.Delete(3);
  EXPECT_EQ(keywords.GetCount(), 0);
  EXPECT_EQ(v.GetHighlightedRegions().size(), 2u);
  // A region made through the factory type.
  const TkxRegionClass makeKeyword = [] { return std::make_unique<TkxHighlightedKeyword>(u"made"); };
  std::unique_ptr<TkxRegion> made = makeKeyword();
  ASSERT_NE(dynamic_cast<TkxHighlightedKeyword*>(made.get()), nullptr);
  EXPECT_EQ(made->GetRegionHighlighter().AssociatedRgn, made.get());
}

}  // namespace
}  // namespace pdcomps
