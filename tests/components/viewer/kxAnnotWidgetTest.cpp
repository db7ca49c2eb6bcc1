// Links of reportlab's file: areas of the page surface over the link rectangles (no window
// each), a click goes to the destination page, and web and mail addresses open only
// through the opener, after a confirmation and only for http, https and mailto. A free
// text's text and a circle's disc are painted only where the page's picture does not draw
// the annotation's own appearance, so nothing shows twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxAnnotWidget.h"
#include "components/viewer/kxPDFViewer.h"
#include "components/viewer/kxPageSurface.h"
#include "components/viewer/kxWidgetManager.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

using namespace pdcomps;
namespace fs = std::filesystem;

namespace {

struct TRecordingOpener : IkxLinkOpener {
  TRecordingOpener(std::vector<std::string>& AOpened, std::vector<std::string>& AAsked, bool AAgree)
      : Opened(AOpened), Asked(AAsked), Agree(AAgree) {}
  bool Confirm(const std::u16string& AQuestion) override {
    Asked.push_back(QString::fromStdU16String(AQuestion).toStdString());
    return Agree;
  }
  void OpenUrl(const QUrl& AUrl) override { Opened.push_back(AUrl.toString().toStdString()); }
  std::vector<std::string>& Opened;
  std::vector<std::string>& Asked;
  bool Agree;
};

// Opens the file in the viewer with interactive annotations at 100%, and waits for the
// first page's surface.
void ShowInViewer(const fs::path& APath, int ASize, TkxPDFDocument& ADoc, TkxPDFViewer& AViewer) {
  QStandardPaths::setTestModeEnabled(true);
  ASSERT_TRUE(ADoc.LoadFromFile(comptest::U(APath), u""));
  AViewer.resize(ASize, ASize);
  AViewer.SetInteractiveAnnots(true);
  AViewer.show();
  AViewer.SetPDFDocument(&ADoc);
  AViewer.SetActive(true);
  AViewer.SetZoom(100);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return AViewer.GetPageSurfaceOf(1) != nullptr; }));
}

TEST(LinkAddresses, OnlyWebAndMailAddressesOpen) {
  struct TCase {
    std::u16string Uri;
    std::string Expected;  // empty: not opened
  };
  const std::vector<TCase> cases = {
      {u"https://example.com/a?b=1", "https://example.com/a?b=1"},
      {u"http://example.com", "http://example.com"},
      {u"HTTPS://Example.com/x", "https://example.com/x"},
      {u"mailto:someone@example.com?subject=Hi&body=Text&bcc=spy@example.com&attach=/etc/passwd",
       "mailto:someone@example.com?subject=Hi&body=Text"},
      {u"mailto:a@example.com?cc=b@example.com&To=c@example.com", "mailto:a@example.com?cc=b@example.com&to=c@example.com"},
      {u"file:///etc/passwd", ""},
      {u"/usr/bin/xterm", ""},
      {u"calc.exe", ""},
      {u"javascript:alert(1)", ""},
      {u"http://", ""},
      {u"smb://host/share", ""},
      {u"https://example.com/\nrm", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.Uri).toStdString());
    const std::optional<QUrl> url = SafeLinkUrl(c.Uri);
    EXPECT_EQ(url ? url->toString().toStdString() : std::string(), c.Expected);
  }
}

// The question shows the address as it will open: encoded, the host in punycode, and no
// character that hides or turns text, as it stands or percent-encoded.
TEST(LinkAddresses, TheQuestionCannotBeDressed) {
  struct TCase {
    std::u16string Uri;
    std::string Shown;  // empty: refused
  };
  const std::vector<TCase> cases = {
      {u"https://a.example/%E2%80%AEgpj.exe", ""},             // right-to-left override, encoded
      {u"https://a.example/\u202Egpj.exe", ""},                // and as it stands
      {u"https://a.example/%E2%81%A6x%E2%81%A9.exe", ""},      // isolates
      {u"https://a.example/a%E2%80%A8b", ""},                  // line separator
      {u"https://a.example/a\u2029b", ""},                     // paragraph separator
      {u"https://a.example/pay%C2%ADpal", ""},                 // soft hyphen
      {u"https://a.example/x%E2%80%8By", ""},                  // zero-width space
      {u"https://\u0430pple.com/login", "https://xn--pple-43d.com/login"},  // a Cyrillic a
      {u"https://example.com/caf\u00e9?q=\u00fc", "https://example.com/caf%C3%A9?q=%C3%BC"},
      {u"https://example.com/a%2Fb", "https://example.com/a%2Fb"},
      {u"mailto:someone@example.com?subject=Hi", "mailto:someone@example.com?subject=Hi"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.Uri).toStdString());
    const std::optional<QUrl> url = SafeLinkUrl(c.Uri);
    if (c.Shown.empty()) {
      EXPECT_FALSE(url.has_value());
      continue;
    }
    ASSERT_TRUE(url.has_value());
    const std::u16string question = LinkQuestion(*url);
    const QString text = QString::fromStdU16String(question);
    EXPECT_TRUE(text.endsWith(QString::fromStdString(c.Shown))) << text.toStdString();
    for (const char32_t ch : text.toUcs4()) EXPECT_NE(QChar::category(ch), QChar::Other_Format);
  }
}

class LinkWidgets : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("python3");
    Path = Dir / "links.pdf";
    const testsupport::ToolResult made = annottest::PythonRun("make_links.py", {Path.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    Previous = SetLinkOpener(std::make_unique<TRecordingOpener>(Opened, Asked, true));
    Viewer = std::make_unique<TkxPDFViewer>();
    ASSERT_NO_FATAL_FAILURE(ShowInViewer(Path, 900, Doc, *Viewer));
  }
  void TearDown() override {
    Viewer.reset();
    if (Previous) SetLinkOpener(std::move(Previous));
  }
  // The standard link widget's links are areas of the page surface.
  int32_t Links(int APage) {
    TkxPageSurface* surface = Viewer->GetPageSurfaceOf(APage);
    return surface ? surface->GetLinkAreaCount() : 0;
  }
  // A click on the surface at a point; the link is followed once the event is over.
  void ClickAt(int APage, const QPoint& APoint) {
    QTest::mouseClick(Viewer->GetPageSurfaceOf(APage), Qt::LeftButton, {}, APoint);
    QCoreApplication::processEvents();
  }

  testsupport::TempDir Dir;
  fs::path Path;
  TkxPDFDocument Doc;
  std::unique_ptr<TkxPDFViewer> Viewer;
  std::vector<std::string> Opened, Asked;
  std::unique_ptr<IkxLinkOpener> Previous;
};

TEST_F(LinkWidgets, SitOverTheLinksAndFollowThem) {
  ASSERT_EQ(Links(1), 2);
  TkxPageSurface* surface = Viewer->GetPageSurfaceOf(1);
  // No window per link: the surface hit-tests them.
  for (int32_t i = 0; i < surface->GetWidgetList().GetCount(); ++i)
    EXPECT_FALSE(dynamic_cast<TkxLinkAnnotWidget*>(surface->GetWidgetList().GetItem(i)));
  const double s = 96.0 / 72;
  // reportlab's first link, (50, 700)-(200, 720) on a 792-point page.
  const QRect expected = QRectF(QPointF(50 * s, (792 - 720) * s), QPointF(200 * s, (792 - 700) * s)).toRect();
  EXPECT_TRUE(surface->LinkAreaAt(expected.topLeft() + QPoint(1, 1)));
  EXPECT_TRUE(surface->LinkAreaAt(expected.bottomRight() - QPoint(1, 1)));
  EXPECT_FALSE(surface->LinkAreaAt(expected.topLeft() - QPoint(2, 2)));
  EXPECT_FALSE(surface->LinkAreaAt(expected.bottomRight() + QPoint(2, 2)));
  ClickAt(1, expected.center());
  EXPECT_EQ(Opened, (std::vector<std::string>{"https://example.com/a"}));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_NE(Asked[0].find("https://example.com/a"), std::string::npos);
  // The second link, (60, 100)-(160, 130.5), goes to page 2.
  const QPoint second = QPointF(110 * s, (792 - 115) * s).toPoint();
  ASSERT_TRUE(surface->LinkAreaAt(second));
  ASSERT_NE(surface->LinkAreaAt(second), surface->LinkAreaAt(expected.center()));
  ClickAt(1, second);
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Viewer->GetCurrentPageIndex() == 2; }));
  ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return Links(2) == 2; }));
  // Page 2 (595 x 842 points): the mail link, (10, 20)-(300, 40).
  ClickAt(2, QPointF(155 * s, (842 - 30) * s).toPoint());
  EXPECT_EQ(Opened.back(), "mailto:someone@example.com");
}

TEST_F(LinkWidgets, ADeclinedAddressIsNotOpened) {
  SetLinkOpener(std::make_unique<TRecordingOpener>(Opened, Asked, false));
  const double s = 96.0 / 72;
  ClickAt(1, QPointF(125 * s, (792 - 710) * s).toPoint());
  EXPECT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Opened.empty());
}

TEST_F(LinkWidgets, NoAnnotationWidgetsWithInteractiveAnnotsOff) {
  Viewer->SetInteractiveAnnots(false);
  TkxPageSurface* surface = Viewer->GetPageSurfaceOf(1);
  surface->CreateWidgets();
  EXPECT_EQ(surface->GetWidgetList().GetCount(), 0);
  EXPECT_EQ(surface->GetLinkAreaCount(), 0);
}

// Two free texts and two circles: one of each with an appearance, one without.
std::string StandInsPdf() {
  std::map<uint32_t, std::string> o;
  o[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 5 0 R 8 0 R 9 0 R] >>";
  o[4] = "<< /Type /Annot /Subtype /FreeText /F 4 /Rect [20 200 220 240] /Contents (Drawn) /DA (0 g /Helv 18 Tf) "
         "/AP << /N 6 0 R >> >>";
  o[5] = "<< /Type /Annot /Subtype /FreeText /F 4 /Rect [20 100 220 140] /Contents (Bare) /DA (0 g /Helv 18 Tf) >>";
  o[6] = pagetest::StreamObject("BT /Helv 18 Tf 0 g 4 14 Td (Drawn) Tj ET",
                                "/Type /XObject /Subtype /Form /BBox [0 0 200 40] /Resources << /Font << /Helv 7 0 R >> >>");
  o[7] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  o[8] = "<< /Type /Annot /Subtype /Circle /F 4 /Rect [230 200 290 260] /C [1 0 0] /AP << /N 10 0 R >> >>";
  o[9] = "<< /Type /Annot /Subtype /Circle /F 4 /Rect [230 100 290 160] /C [1 0 0] >>";
  o[10] = pagetest::StreamObject("1 0 0 RG 3 w 30 30 m 30 46.6 16.6 60 0 30 c S",
                                 "/Type /XObject /Subtype /Form /BBox [0 0 60 60]");
  return pagetest::BuildNumberedPdf(o);
}

// The pixels a widget paints by itself, on a transparent image.
int PaintedPixels(QWidget& AWidget) {
  QImage image(AWidget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  AWidget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) != 0;
  return painted;
}

TEST(AnnotWidgetStandIns, PaintedOnlyWhereThePageDoesNotDrawTheAnnotation) {
  testsupport::TempDir dir;
  const fs::path path = dir / "standins.pdf";
  testsupport::WriteFile(path, StandInsPdf());
  TkxPDFDocument doc;
  TkxPDFViewer viewer;
  ASSERT_NO_FATAL_FAILURE(ShowInViewer(path, 600, doc, viewer));
  std::vector<QWidget*> texts, circles;
  TkxPageSurface* surface = viewer.GetPageSurfaceOf(1);
  for (int32_t i = 0; i < surface->GetWidgetList().GetCount(); ++i) {
    QWidget* widget = surface->GetWidgetList().GetItem(i);
    if (dynamic_cast<TkxFreeTextAnnotWidget*>(widget)) texts.push_back(widget);
    if (dynamic_cast<TkxCircleAnnotation*>(widget)) circles.push_back(widget);
  }
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(circles.size(), 2u);
  // The first of each: the page draws its appearance; the second: the page draws nothing.
  for (const auto& pair : {texts, circles}) {
    EXPECT_EQ(PaintedPixels(*pair[0]), 0) << "a second copy over the page's";
    EXPECT_GT(PaintedPixels(*pair[1]), 20) << "the widget's own look";
  }
}

}  // namespace

namespace {

// Three pages; page 1 holds two links as pdflatex with hyperref writes them (a GoTo
// action naming a string of the /Names /Dests tree) and as older writers do (a /Dest
// naming a name of the catalog's /Dests).
std::string NamedLinksPdf() {
  std::map<uint32_t, std::string> o;
  o[1] = "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 9 0 R >> /Dests << /back [4 0 R /Fit] >> >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
  o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [6 0 R 7 0 R] >>";
  o[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>";
  o[5] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>";
  o[6] = "<< /Type /Annot /Subtype /Link /Rect [20 200 120 240] /Border [0 0 0] "
         "/A << /S /GoTo /D (section.3) >> >>";
  o[7] = "<< /Type /Annot /Subtype /Link /Rect [20 100 120 140] /Border [0 0 0] /Dest /back >>";
  o[9] = "<< /Names [(section.3) 10 0 R] >>";
  o[10] = "<< /D [5 0 R /XYZ 0 300 null] >>";
  return pagetest::BuildNumberedPdf(o);
}

}  // namespace

TEST(NamedLinks, GoWhereTheirNamedDestinationsSay) {
  testsupport::TempDir dir;
  const fs::path path = dir / "named-links.pdf";
  testsupport::WriteFile(path, NamedLinksPdf());
  TkxPDFDocument doc;
  TkxPDFViewer viewer;
  ASSERT_NO_FATAL_FAILURE(ShowInViewer(path, 600, doc, viewer));
  const double s = 96.0 / 72;
  struct TCase {
    QPointF Point;  // PDF space of page 1
    TPageIndex Page;
  };
  for (const TCase& c : {TCase{{70, 220}, 3}, TCase{{70, 120}, 2}}) {
    viewer.GoToPage(1, 0, 0);
    ASSERT_TRUE(pdcomps::testing::WaitFor([&] { return viewer.GetCurrentPageIndex() == 1; }));
    TkxPageSurface* surface = viewer.GetPageSurfaceOf(1);
    ASSERT_TRUE(surface);
    const QPoint at = QPointF(c.Point.x() * s, (300 - c.Point.y()) * s).toPoint();
    ASSERT_TRUE(surface->LinkAreaAt(at));
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pdcomps::testing::WaitFor([&] { return viewer.GetCurrentPageIndex() == c.Page; }))
        << "link at " << c.Point.y() << " is on page " << viewer.GetCurrentPageIndex();
  }
}
