// The viewer control offscreen on the fake document: defaults and stored settings,
// linking and activation, navigation, scroll ranges and scrolling, keys at release,
// the wheel, notifications, and the pictures its surfaces show.
#include "components/viewer/kxPDFViewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "components/viewer/kxPageSurface.h"
#include "tests/components/viewer/ViewerTestSupport.h"

namespace pdcomps {
namespace {

using testing::TViewerFixture;
using testing::WaitFor;

TEST(PDFViewer, ANewViewerAndItsStoredSettings) {
  TViewerFixture f(testing::TkxFakeViewerDocument::Letter(3));
  TkxPDFViewer& v = *f.Viewer;
  EXPECT_EQ(v.GetViewerMode(), vmHand);
  EXPECT_EQ(v.GetZoomType(), sztFitWidth);
  EXPECT_DOUBLE_EQ(v.GetZoom(), 100);
  EXPECT_EQ(v.GetBorderWidth(), 6);
  EXPECT_EQ(v.GetCurrentPageIndex(), 1);
  EXPECT_EQ(v.GetSearchHighlightColor(), clGray);
  EXPECT_EQ(v.GetStatus(), u"PDF Viewer loaded Successfully.");
  EXPECT_EQ(v.GetVersion(), u"5.0.0.402");
  EXPECT_FALSE(v.GetHighlightFormFields());
  EXPECT_TRUE(v.GetCaching().GetEnabled());
  EXPECT_EQ(v.GetCaching().GetDocumentCount(), 10);

  // A new viewer writes nothing; a changed one reads back as it was, select mode too.
  QTemporaryDir dir;
  QSettings fresh(dir.filePath("fresh.ini"), QSettings::IniFormat);
  v.SaveSettings(fresh);
  EXPECT_TRUE(fresh.allKeys().isEmpty());
  v.SetViewerMode(vmSelect);
  v.SetHighlightFormFields(true);
  v.SetSearchHighlightColor(clSkyBlue);
  QSettings changed(dir.filePath("changed.ini"), QSettings::IniFormat);
  v.SaveSettings(changed);
  TkxPDFViewer other;
  other.LoadSettings(changed);
  EXPECT_EQ(other.GetViewerMode(), vmSelect);
  EXPECT_TRUE(other.GetHighlightFormFields());
  EXPECT_EQ(other.GetSearchHighlightColor(), clSkyBlue);
}

TEST(PDFViewer, ActivationNeedsALinkedLoadedDocument) {
  TViewerFixture f(testing::TkxFakeViewerDocument::Letter(3));
  TkxPDFViewer& v = *f.Viewer;
  v.SetActive(true);
  EXPECT_FALSE(v.GetActive());
  v.SetViewerDocument(&f.Document);
  EXPECT_FALSE(v.GetActive());
  EXPECT_EQ(f.Document.LinkedControlCount(), 1u);
  int pageChanges = 0, zoomChanges = 0, changes = 0;
  v.OnPageChange = [&](TkxPDFViewer*, TPageIndex) { ++pageChanges; };
  v.OnZoomChange = [&](TkxPDFViewer*, double) { ++zoomChanges; };
  v.OnChange = [&](TkxPDFViewer*) { ++changes; };
  v.SetActive(true);
  EXPECT_TRUE(v.GetActive());
  EXPECT_EQ(pageChanges, 1);
  EXPECT_GE(zoomChanges, 1);
  EXPECT_EQ(changes, pageChanges + zoomChanges);
  // Fit width on the viewer's client width, once the vertical bar took its room.
  QCoreApplication::processEvents();
  const int client = v.viewport()->width();
  EXPECT_NEAR(v.GetZoom(), (client - 12) / 816.0 * 100, 0.006);

  // Closing the document unlinks the viewer and clears its pages.
  f.Document.Send(CM_PDFDOCUMENTDESTROYING);
  EXPECT_EQ(v.GetViewerDocument(), nullptr);
  EXPECT_FALSE(v.GetActive());
  EXPECT_EQ(v.GetPageManager().GetVisiblePageCount(), 0u);
  EXPECT_EQ(f.Document.LinkedControlCount(), 0u);
}

TEST(PDFViewer, NavigationAndScrollRanges) {
  TViewerFixture f(testing::TkxFakeViewerDocument::Letter(10));
  TkxPDFViewer& v = *f.Viewer;
  v.SetZoomType(sztActualSize);
  f.Open();
  EXPECT_EQ(v.GetVertScrollBar().GetRange(), 10 * 1062 + 6);
  EXPECT_EQ(v.GetHorzScrollBar().GetRange(), 828);
  EXPECT_EQ(v.verticalScrollBar()->maximum(), v.GetVertScrollBar().GetRange() - v.viewport()->height());
  std::vector<TPageIndex> pages;
  v.OnPageChange = [&](TkxPDFViewer*, TPageIndex APage) { pages.push_back(APage); };
  v.Next();
  EXPECT_EQ(v.GetCurrentPageIndex(), 2);
  v.Last();
  EXPECT_EQ(v.GetCurrentPageIndex(), 10);
  EXPECT_TRUE(v.GetIsLast());
  v.Next();
  EXPECT_EQ(v.GetCurrentPageIndex(), 10);
  v.First();
  EXPECT_TRUE(v.GetIsFirst());
  v.Prior();
  EXPECT_EQ(v.GetCurrentPageIndex(), 1);
  EXPECT_EQ(pages, (std::vector<TPageIndex>{2, 10, 1}));

  // The viewer's bars are smooth: a line step moves by the increment (a tenth of the
  // page step), a page step by nine tenths of the visible height.
  v.GetVertScrollBar().SetPosition(0);
  EXPECT_EQ(v.GetVertScrollBar().GetPageIncrement(), v.viewport()->height() * 9 / 10);
  EXPECT_EQ(v.GetVertScrollBar().GetIncrement(), v.GetVertScrollBar().GetPageIncrement() / 10);
  v.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v.GetVScrollPos(), v.GetVertScrollBar().GetIncrement());
  v.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(v.GetVScrollPos(), v.GetVertScrollBar().GetIncrement() + v.GetVertScrollBar().GetPageIncrement());
  // The thumb dragged over page 3 names it in the tool-tip and moves the view there.
  v.verticalScrollBar()->setSliderDown(true);
  v.verticalScrollBar()->setSliderPosition(v.GetScrollPosFromPageIndex(3) + 10);
  EXPECT_EQ(v.GetPageToolTipText(), QString("Page: 3"));
  EXPECT_TRUE(v.IsPageToolTipShowing());
  EXPECT_EQ(v.GetCurrentPageIndex(), 3);
  v.verticalScrollBar()->setSliderDown(false);
  EXPECT_FALSE(v.IsPageToolTipShowing());
  ASSERT_NE(v.GetPageSurfaceOf(3), nullptr);
}

TEST(PDFViewer, ADisplayResolutionChangeLaysOutAgain) {
  TViewerFixture f(testing::TkxFakeViewerDocument::Letter(2));
  TkxPDFViewer& v = *f.Viewer;
  v.SetZoomType(sztActualSize);
  f.Open();
  EXPECT_EQ(v.GetPageSurfaceOf(1)->width(), 816);
  v.GetDisplaySettings().SetResDPICustom(192);
  EXPECT_EQ(v.GetPageSurfaceOf(1)->width(), 1632);
  EXPECT_EQ(v.GetVertScrollBar().GetRange(), 2 * (2112 + 6) + 6);
  EXPECT_EQ(v.GetDisplaySettings().GetResDPIEffective(), 192);
}

TEST(PDFViewer, KeysActAtReleaseAndCtrlWheelZooms) {
  TViewerFixture f(testing::TkxFakeViewerDocument::Letter(10));
  TkxPDFViewer& v = *f.Viewer;
  v.SetZoomType(sztActualSize);
  f.Open();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::sendEvent(&v, &press);
  EXPECT_EQ(v.GetCurrentPageIndex(), 1);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::sendEvent(&v, &release);
  EXPECT_EQ(v.GetCurrentPageIndex(), 10);
  // Home reports the page even when it stays.
  int reports = 0;
  v.OnPageChange = [&](TkxPDFViewer*, TPageIndex) { ++reports; };
  v.ProcessKeyInput(Qt::Key_Home, Qt::NoModifier);
  v.ProcessKeyInput(Qt::Key_Home, Qt::NoModifier);
  EXPECT_EQ(reports, 3);
  v.ProcessKeyInput(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(v.GetZoomType(), sztFitWidth);
  v.ProcessKeyInput(Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(v.GetZoomType(), sztFitPage);
  v.ProcessKeyInput(Qt::Key_1, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(v.GetZoom(), 100);
  const int before = v.GetVScrollPos();
  v.ProcessKeyInput(Qt::Key_Down, Qt::NoModifier);
  EXPECT_EQ(v.GetVScrollPos(), before + 40);

  // Wheel on a page surface: a notch scrolls 120 pixels; with Ctrl it zooms a step.
  std::vector<double> zooms;
  v.OnZoomChange = [&](TkxPDFViewer*, double AZoom) { zooms.push_back(AZoom); };
  TkxPageSurface* surface = v.GetPageSurfaceOf(v.GetCurrentPageIndex());
  ASSERT_NE(surface, nullptr);
  const QPointF at(20, 20);
  const QPointF global = surface->mapToGlobal(at);
  QWheelEvent down(at, global, {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(surface, &down);
  EXPECT_EQ(v.GetVScrollPos(), before + 40 + 120);
  QWheelEvent zoom(at, global, {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v.GetPageSurfaceOf(v.GetCurrentPageIndex()), &zoom);
  // The step from 100 to 150 passes fit width, and stops there.
  EXPECT_EQ(v.GetZoomType(), sztFitWidth);
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_NEAR(zooms[0], v.GetStandardZoomValue(sztFitWidth), 0.005);
  EXPECT_GT(v.GetZoom(), 100);
}

TEST(PDFViewer, SurfacesRenderOnceAndPlayUnderTheRotation) {
  TViewerFixture f({{2, 1}, {2, 1}});
  TkxPDFViewer& v = *f.Viewer;
  v.SetZoomType(sztActualSize);
  f.Open();
  TkxPageSurface* surface = v.GetPageSurfaceOf(1);
  ASSERT_NE(surface, nullptr);
  QImage image = surface->GrabPage();
  ASSERT_EQ(image.size(), QSize(192, 96));
  EXPECT_EQ(f.Document.RenderCount(), 1);
  // Corner markers: red top left, green top right, blue bottom left, black bottom right.
  auto corner = [](const QImage& AImage, int AX, int AY) { return AImage.pixelColor(AX, AY).name(); };
  EXPECT_EQ(corner(image, 5, 5), "#ff0000");
  EXPECT_EQ(corner(image, 186, 5), "#00ff00");
  EXPECT_EQ(corner(image, 5, 90), "#0000ff");
  // A repaint without a change plays nothing again.
  const int plays = surface->GetPlayCount();
  surface->repaint();
  EXPECT_EQ(surface->GetPlayCount(), plays);

  v.RotateClockwise90();
  surface = v.GetPageSurfaceOf(1);
  image = surface->GrabPage();
  ASSERT_EQ(image.size(), QSize(96, 192));
  // Turned clockwise: red goes to the top right, blue to the top left.
  EXPECT_EQ(corner(image, 90, 5), "#ff0000");
  EXPECT_EQ(corner(image, 5, 5), "#0000ff");
  // Turning plays the stored picture again; the page is not rendered again.
  const std::vector<int> rendered = f.Document.RenderedPages();
  EXPECT_EQ(std::count(rendered.begin(), rendered.end(), 1), 1);
}

TEST(PDFViewer, AnUpdatedPageRendersAgainAndAFailedOneShowsTheErrorMark) {
  TViewerFixture f({{2, 1}, {2, 1}, {2, 1}});
  TkxPDFViewer& v = *f.Viewer;
  v.SetZoomType(sztActualSize);
  f.Document.FailPage = 2;
  f.Open();
  for (TPageIndex n = 1; n <= 3; ++n) v.GetPageSurfaceOf(n)->GrabPage();
  EXPECT_EQ(f.Document.RenderCount(), 3);
  EXPECT_TRUE(v.GetPageSurfaceOf(2)->GetRenderFailed());
  EXPECT_FALSE(v.GetPageSurfaceOf(3)->GetRenderFailed());
  EXPECT_EQ(v.GetPageSurfaceOf(2)->GrabPage().pixelColor(8, 8).red(), 200);

  f.Document.ClearRendered();
  f.Document.SetNeedsRedraw(3);
  f.Document.Send(CM_PDFDOCUMENTUPDATED);
  for (TPageIndex n = 1; n <= 3; ++n) v.GetPageSurfaceOf(n)->GrabPage();
  EXPECT_EQ(f.Document.RenderedPages(), (std::vector<int>{3}));
}

}  // namespace
}  // namespace pdcomps
