// The viewer with the real document component: a surface's image against pdftoppm and
// mutool at the same resolution, under every rotation (offscreen), and pdview's
// screenshots under Xvfb of a LaTeX manual, a scanned page and a form at three zooms and
// two rotations, each page against pdftoppm with the viewer's border and background
// around it. The document's pages stay out of the disk cache when it is encrypted.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <sstream>

#include "components/document/kxPDFDoc.h"
#include "components/viewer/kxPDFCacheManager.h"
#include "components/viewer/kxPageSurface.h"
#include "tests/components/viewer/ViewerTestSupport.h"
#include "tests/engine/render/RenderOracle.h"

#ifndef PD_PDVIEW_PATH
#define PD_PDVIEW_PATH ""
#endif

namespace pdcomps {
namespace {

namespace fs = std::filesystem;
using gfxtest::TPeer;

// The peer's page turned as the viewer turns it (degrees clockwise) and brought to the
// surface's size (the two round the page's pixel size each their own way).
QImage PeerPage(TPeer APeer, const fs::path& APdf, double ADpi, int APage, int ADegrees, const QSize& ASize) {
  QImage peer = rendertest::RenderPeer(APeer, APdf, ADpi, APage);
  if (peer.isNull()) return peer;
  if (ADegrees % 360 != 0) peer = peer.transformed(QTransform().rotate(ADegrees));
  if (peer.size() != ASize && std::abs(peer.width() - ASize.width()) <= 2 &&
      std::abs(peer.height() - ASize.height()) <= 2)
    peer = peer.scaled(ASize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return peer.convertToFormat(QImage::Format_RGB32);
}

fs::path CopyInto(const testsupport::TempDir& ADir, const fs::path& AFile) {
  const fs::path target = ADir / AFile.filename().string();
  fs::copy_file(AFile, target, fs::copy_options::overwrite_existing);
  return target;
}

TEST(ViewerPictures, ASurfaceShowsThePageAsThePeersDoUnderEveryRotation) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  testsupport::TempDir dir;
  const fs::path pdf = CopyInto(dir, testsupport::SourceDir() / "samples/sample.pdf");
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(QString::fromStdString(pdf.string()).toStdU16String(), u""));
  testing::TViewerFixture f({{1, 1}});
  f.Viewer->GetCaching().SetEnabled(false);
  f.Viewer->SetPDFDocument(&document);
  f.Viewer->SetZoomType(sztActualSize);
  f.Viewer->SetActive(true);
  const TkxRotationAngle angles[] = {ra0, raCW90, raCW180, raCW270, raACW90, raACW180, raACW270};
  for (TkxRotationAngle angle : angles) {
    f.Viewer->SetRotationAngle(angle);
    const QImage ours = f.Viewer->GetPageSurfaceOf(1)->GrabPage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ours.isNull());
    for (TPeer peer : {TPeer::Poppler, TPeer::MuPdf}) {
      const QImage theirs = PeerPage(peer, pdf, 96, 1, RotationDegrees(angle), ours.size());
      EXPECT_GE(gfxtest::Agreement(ours, theirs), gfxtest::cAgreeShare)
          << gfxtest::PeerName(peer) << " at " << RotationDegrees(angle) << " degrees";
    }
  }
}

// A page of two squares: on the left one that is only printed (print and no-view), on
// the right one that is only shown (no print flag).
std::string ScreenAndPrintSquares() {
  gfxtest::TPdfFile file;
  const int resources = file.Add("<< >>");
  const int square = file.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 80 120]",
                                    "0.8 0 0 RG 0.7 0.85 1 rg 6 w 3 3 74 114 re b");
  const std::string rest = " 0 R >> >>";
  const int printed = file.Add("<< /Type /Annot /Subtype /Square /F 36 /Rect [20 60 100 180] /AP << /N " +
                               std::to_string(square) + rest);
  const int shown = file.Add("<< /Type /Annot /Subtype /Square /F 0 /Rect [120 60 200 180] /AP << /N " +
                             std::to_string(square) + rest);
  return file.Build(220, 220, "0.75 g 10 20 200 10 re f", resources,
                    "/Annots [" + std::to_string(printed) + " 0 R " + std::to_string(shown) + " 0 R]");
}

// A viewer that draws the fields into its pages (no interactive forms) still shows the
// annotations as a screen does: the print-only square is not shown, the one without the
// print flag is, as pdftoppm shows them; printing is the other way round.
TEST(ViewerPictures, WithoutInteractiveFormsAnnotationsShowAsOnScreen) {
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("pdftocairo");
  testsupport::TempDir dir;
  const fs::path pdf = dir / "squares.pdf", printedPdf = dir / "printed.pdf";
  testsupport::WriteFile(pdf, ScreenAndPrintSquares());
  ASSERT_EQ(testsupport::RunTool({"pdftocairo", "-pdf", pdf.string(), printedPdf.string()}).ExitCode, 0);
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(pdf.u16string(), u""));
  for (const bool forms : {false, true}) {
    SCOPED_TRACE(forms ? "interactive forms" : "no interactive forms");
    testing::TViewerFixture f({{1, 1}});
    f.Viewer->GetCaching().SetEnabled(false);
    f.Viewer->SetInteractiveForms(forms);
    f.Viewer->SetPDFDocument(&document);
    f.Viewer->SetZoomType(sztActualSize);
    f.Viewer->SetActive(true);
    const QImage ours = f.Viewer->GetPageSurfaceOf(1)->GrabPage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ours.isNull());
    const QImage screen = PeerPage(TPeer::Poppler, pdf, 96, 1, 0, ours.size());
    const QImage printed = PeerPage(TPeer::Poppler, printedPdf, 96, 1, 0, ours.size());
    ASSERT_LT(gfxtest::Agreement(screen, printed), gfxtest::cAgreeShare) << "the fixture shows no difference";
    EXPECT_GE(gfxtest::Agreement(ours, screen), gfxtest::cAgreeShare);
    EXPECT_LT(gfxtest::Agreement(ours, printed), gfxtest::cAgreeShare);
  }
  // The printer's picture of the page is the printed one.
  const gfx::TPicture print = document.GetPagePicture(1, 96, 96, true, pdcore::TkxRenderUse(true));
  QImage played(print.GetWidth(), print.GetHeight(), QImage::Format_RGB32);
  {
    QPainter painter(&played);
    gfx::ReplayPicture(painter, print, 0, played.width(), played.height());
  }
  const QImage printed = PeerPage(TPeer::Poppler, printedPdf, 96, 1, 0, played.size());
  EXPECT_GE(gfxtest::Agreement(played, printed), gfxtest::cAgreeShare) << "printed";
}

TEST(ViewerPictures, AnEncryptedDocumentLeavesNoCacheFile) {
  testsupport::TempDir dir;
  const fs::path plain = CopyInto(dir, testsupport::SourceDir() / "samples/sample.pdf");
  const fs::path locked = dir / "locked.pdf";
  PD_SKIP_WITHOUT_TOOL("qpdf");
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y", "--", plain.string(), locked.string()})
                .ExitCode,
            0);
  QTemporaryDir cache;
  SetPDFCacheFolder(cache.path().toStdU16String());
  TkxPDFDocument document;
  ASSERT_TRUE(document.LoadFromFile(QString::fromStdString(locked.string()).toStdU16String(), u"user"));
  testing::TViewerFixture f({{1, 1}});
  f.Viewer->SetPDFDocument(&document);
  f.Viewer->SetActive(true);
  const QImage shown = f.Viewer->GetPageSurfaceOf(1)->GrabPage();
  EXPECT_FALSE(shown.isNull());
  EXPECT_FALSE(f.Viewer->GetPageSurfaceOf(1)->GetRenderFailed());
  // The index holds no document and no page file exists.
  EXPECT_LE(PDFCacheManager()->GetIndex().size(), 1);
  QDir folder(cache.filePath("Lorvane"));
  EXPECT_TRUE(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  // The plain file is cached.
  TkxPDFDocument open;
  ASSERT_TRUE(open.LoadFromFile(QString::fromStdString(plain.string()).toStdU16String(), u""));
  f.Viewer->SetPDFDocument(&open);
  f.Viewer->GetPageSurfaceOf(1)->GrabPage();
  EXPECT_EQ(PDFCacheManager()->GetIndex().size(), 2);
}

// ---- pdview under Xvfb

struct TShot {
  QImage Window;
  int Border = 0;
  QRect Viewport;
  std::map<int, QRect> Surfaces;  // page -> place in the window
};

TShot RunPdview(const fs::path& APdf, int APage, const std::string& AZoom, int ARotate, bool APrintedFields,
                const fs::path& AOut, std::string& AOutput) {
  std::vector<std::string> args = {"xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1100x24", "env",
                                   "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:", "XDG_CACHE_HOME=" +
                                   (AOut.parent_path() / "cache").string(), PD_PDVIEW_PATH, APdf.string(),
                                   "--page", std::to_string(APage), "--zoom", AZoom, "--rotate",
                                   std::to_string(ARotate), "--screenshot", AOut.string()};
  if (APrintedFields) args.push_back("--printed-fields");
  const testsupport::ToolResult result = testsupport::RunTool(args);
  AOutput = result.Output;
  TShot shot;
  if (result.ExitCode != 0) return shot;
  shot.Window = QImage(QString::fromStdString(AOut.string())).convertToFormat(QImage::Format_RGB32);
  std::istringstream lines(result.Output);
  std::string word;
  while (lines >> word) {
    if (word == "border") lines >> shot.Border;
    if (word == "viewport") {
      int x, y, w, h;
      lines >> x >> y >> w >> h;
      shot.Viewport = QRect(x, y, w, h);
    }
    if (word == "surface") {
      int page, x, y, w, h;
      lines >> page >> x >> y >> w >> h;
      shot.Surfaces[page] = QRect(x, y, w, h);
    }
  }
  return shot;
}

// A scanned-looking page: a photo-like image put into a PDF by img2pdf.
fs::path MakeScan(const testsupport::TempDir& ADir) {
  QImage scan(850, 1100, QImage::Format_RGB32);
  QPainter p(&scan);
  QLinearGradient shade(0, 0, 850, 1100);
  shade.setColorAt(0, QColor(245, 240, 225));
  shade.setColorAt(1, QColor(215, 210, 195));
  p.fillRect(scan.rect(), shade);
  p.setPen(QColor(30, 30, 30));
  QFont font = p.font();
  font.setPixelSize(28);
  p.setFont(font);
  for (int line = 0; line < 20; ++line) p.drawText(80, 120 + line * 45, QString("Scanned line %1 of the page").arg(line));
  p.fillRect(QRect(500, 800, 250, 200), QColor(90, 120, 160));
  p.end();
  const fs::path png = ADir / "scan.png";
  scan.save(QString::fromStdString(png.string()));
  const fs::path pdf = ADir / "scan.pdf";
  testsupport::RunTool({"img2pdf", "--pagesize", "A4", "-o", pdf.string(), png.string()});
  return pdf;
}

TEST(ViewerPictures, PdviewScreenshotsMatchPdftoppm) {
  PD_SKIP_WITHOUT_TOOL("xvfb-run");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("img2pdf");
  PD_SKIP_WITHOUT_TOOL("mutool");
  ASSERT_TRUE(fs::exists(PD_PDVIEW_PATH)) << PD_PDVIEW_PATH;
  testsupport::TempDir dir;
  std::string problem;
  const std::vector<fs::path> manuals = testsupport::DocPackageFiles("texlive-latex-base-doc", &problem);
  if (manuals.empty()) PD_SKIP_OR_FAIL("the LaTeX manuals are missing: " + problem);
  const fs::path manual = CopyInto(dir, manuals.front());
  const fs::path scan = MakeScan(dir);
  ASSERT_TRUE(fs::exists(scan));
  const fs::path form = CopyInto(dir, testsupport::SourceDir() / "samples/forms/PDFForm.pdf");
  struct TCase {
    fs::path Pdf;
    int Page;
    double Zoom;
    int Rotate;
    bool PrintedFields;
  };
  const TCase cases[] = {{manual, 1, 50, 0, false},   {manual, 2, 100, 0, false}, {manual, 1, 150, 90, false},
                         {scan, 1, 75, 0, false},     {scan, 1, 100, 270, false}, {form, 1, 100, 0, true},
                         {form, 1, 50, 180, true}};
  int n = 0;
  for (const TCase& c : cases) {
    const std::string what = c.Pdf.filename().string() + " page " + std::to_string(c.Page) + " at " +
                             std::to_string(c.Zoom) + "% turned " + std::to_string(c.Rotate);
    std::string output;
    const fs::path out = dir / ("shot" + std::to_string(++n) + ".png");
    const TShot shot = RunPdview(c.Pdf, c.Page, gfxtest::TPdfFile::Num(c.Zoom), c.Rotate, c.PrintedFields, out, output);
    ASSERT_FALSE(shot.Window.isNull()) << what << ": " << output;
    ASSERT_TRUE(shot.Surfaces.count(c.Page)) << what << ": " << output;
    const QRect place = shot.Surfaces.at(c.Page);
    // The part of the page in view, against the same part of the peer's page.
    const QRect shown = place.intersected(shot.Viewport);
    ASSERT_GT(shown.width() * shown.height(), 10000) << what;
    const QImage ours = shot.Window.copy(shown);
    const QImage theirs = PeerPage(TPeer::Poppler, c.Pdf, 96 * c.Zoom / 100, c.Page, c.Rotate, place.size())
                              .copy(shown.translated(-place.topLeft()));
    const QImage mutool = PeerPage(TPeer::MuPdf, c.Pdf, 96 * c.Zoom / 100, c.Page, c.Rotate, place.size())
                              .copy(shown.translated(-place.topLeft()));
    gfxtest::Keep(ours, "pdview-" + std::to_string(n));
    gfxtest::Keep(theirs, "pdview-" + std::to_string(n) + "-pdftoppm");
    // The render tolerance: the rule, as close as the two peers come to each other, or as
    // close as the engine's own bitmap of the page comes (the viewer adds no error).
    QImage engine = rendertest::RenderOurs(c.Pdf, 96 * c.Zoom / 100, false, c.Page);
    if (c.Rotate) engine = engine.transformed(QTransform().rotate(c.Rotate));
    if (engine.size() != place.size()) engine = engine.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    engine = engine.convertToFormat(QImage::Format_RGB32).copy(shown.translated(-place.topLeft()));
    const double agreement = gfxtest::Agreement(ours, theirs);
    const double peers = gfxtest::Agreement(mutool, theirs);
    const double device = gfxtest::Agreement(engine, theirs);
    EXPECT_TRUE(rendertest::AgreesWithPeer(agreement, peers) || agreement >= device - 0.005)
        << what << ": " << agreement << ", the peers " << peers << ", the engine's bitmap " << device;
    // The viewer's background (clGray) around the page, one border above it.
    const QPoint above(place.center().x(), place.top() - shot.Border / 2 - 1);
    if (above.y() >= 0) {
      EXPECT_EQ(shot.Window.pixelColor(above).name(), "#808080") << what;
    }
    if (place.left() > 2) {
      EXPECT_EQ(shot.Window.pixelColor(place.left() - 2, place.center().y()).name(), "#808080") << what;
    }
  }
}


// pdview with its side panels and a filled field: every caption fits its control and no
// two controls of one parent overlap; the typed text shows in the field.
struct TControl {
  std::string Kind, Parent;
  QRect Place;
  QSize Need;
};

std::vector<TControl> RunPdviewWith(const fs::path& APdf, const std::vector<std::string>& AOptions,
                                    const fs::path& AOut, int& AExitCode) {
  std::vector<std::string> args = {"xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1100x24", "env",
                                   "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                   "XDG_CACHE_HOME=" + (AOut.parent_path() / "cache").string(), PD_PDVIEW_PATH,
                                   APdf.string(), "--zoom", "100", "--screenshot", AOut.string()};
  args.insert(args.end(), AOptions.begin(), AOptions.end());
  const testsupport::ToolResult result = testsupport::RunTool(args);
  AExitCode = result.ExitCode;
  std::vector<TControl> controls;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, self;
    TControl c;
    int x, y, w, h, nw, nh;
    if (!(words >> word) || word != "control") continue;
    words >> c.Kind >> self >> c.Parent >> x >> y >> w >> h >> nw >> nh;
    c.Place = QRect(x, y, w, h);
    c.Need = QSize(nw, nh);
    controls.push_back(c);
  }
  return controls;
}

TEST(ViewerPictures, PdviewPanelsShowNoClippedCaptionAndNoOverlap) {
  PD_SKIP_WITHOUT_TOOL("xvfb-run");
  ASSERT_TRUE(fs::exists(PD_PDVIEW_PATH)) << PD_PDVIEW_PATH;
  testsupport::TempDir dir;
  const fs::path pdf = dir / "panels.pdf";
  const testsupport::ToolResult made = testsupport::RunTool(
      {"/usr/bin/python3", (testsupport::SourceDir() / "tests/components/viewer/oracles/make_panels.py").string(),
       pdf.string()});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  const std::vector<std::vector<std::string>> runs = {{"--search", "Harbour"}, {"--outline"}, {}, {"--fill", "Filled"}};
  std::vector<QImage> shots;
  for (size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE(r);
    const fs::path out = dir / ("panels-" + std::to_string(r) + ".png");
    int exitCode = -1;
    const std::vector<TControl> controls = RunPdviewWith(pdf, runs[r], out, exitCode);
    ASSERT_EQ(exitCode, 0);
    shots.push_back(QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32));
    if (r == 0) EXPECT_GE(controls.size(), 5u);
    for (size_t i = 0; i < controls.size(); ++i) {
      const TControl& c = controls[i];
      if (c.Kind != "edit") {
        EXPECT_GE(c.Place.width(), c.Need.width()) << c.Kind << " at " << c.Place.x() << "," << c.Place.y();
        EXPECT_GE(c.Place.height(), c.Need.height()) << c.Kind << " at " << c.Place.x() << "," << c.Place.y();
      }
      for (size_t j = i + 1; j < controls.size(); ++j)
        if (controls[j].Parent == c.Parent)
          EXPECT_FALSE(c.Place.intersects(controls[j].Place))
              << c.Kind << " at " << c.Place.x() << "," << c.Place.y() << " and " << controls[j].Kind << " at "
              << controls[j].Place.x() << "," << controls[j].Place.y();
    }
  }
  // The field (reportlab's 72, 500, 240 x 24 points) shows the typed text: the filled
  // picture differs from the plain one there and nowhere far from it.
  ASSERT_EQ(shots[2].size(), shots[3].size());
  int inside = 0, outside = 0;
  const int left = (shots[2].width() - 816) / 2;  // the centred 8.5-inch page at 96 dpi
  const QRect field(left + 96 - 12, 6 + (792 - 524) * 96 / 72 - 12, 320 + 24, 32 + 24);
  for (int y = 0; y < shots[2].height(); ++y)
    for (int x = 0; x < shots[2].width(); ++x)
      if (shots[2].pixel(x, y) != shots[3].pixel(x, y)) ++(field.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace pdcomps
