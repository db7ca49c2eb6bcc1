// The engine document's rendering calls and the device's bounds: the recorded picture
// is the unturned page whatever the angle, canvases get it turned after white,
// annotations only when printing, pages rendered twice alike, and pages too large for
// the device refused with the device's error.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "engine/render/PDImageDev.h"
#include "engine/render/RenderLimits.h"
#include "platform/rtl/Classes.h"
#include "tests/platform/gfx/GfxOracle.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// A page 200 × 100 with a red square in its lower left corner and, when asked, a widget
// whose appearance paints a blue rectangle in the upper right.
std::string Page(bool AWidget, const std::string& AMediaBox = "") {
  gfxtest::TPdfFile file;
  const int res = file.Add("<< >>");
  std::string extras;
  if (AWidget) {
    const int appearance = file.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f");
    const int widget = file.Add("<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [150 70 190 90] /AP << /N " +
                                std::to_string(appearance) + " 0 R >> >>");
    extras = "/Annots [" + std::to_string(widget) + " 0 R]";
  }
  std::string pdf = file.Build(200, 100, "1 0 0 rg 0 0 40 40 re f", res, extras);
  if (!AMediaBox.empty()) {
    const size_t at = pdf.find("/MediaBox [0 0 200 100]");
    pdf.replace(at, std::string("/MediaBox [0 0 200 100]").size(), "/MediaBox " + AMediaBox);
  }
  return pdf;
}

class RenderCalls : public ::testing::Test {
protected:
  void Load(const std::string& APdf) {
    testsupport::WriteFile(FDir / "page.pdf", APdf);
    FDoc.LoadDocument((FDir / "page.pdf").string(), false);
  }
  QByteArray Recording(int32_t AAngle, bool APrinting = false) {
    rtl::TMemoryStream stream;
    RenderToMetafile(FDoc, stream, 1, 200, 100, 72, 72, AAngle, true, APrinting);
    EXPECT_EQ(stream.GetPosition(), 0);
    QByteArray bytes(static_cast<qsizetype>(stream.GetSize()), 0);
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
  }
  testsupport::TempDir FDir;
  TkxPDDocument FDoc;
};

QRgb At(const QImage& AImage, int AX, int AY) { return AImage.pixel(AX, AY) & 0xFFFFFF; }

TEST_F(RenderCalls, RecordingIsTheUnturnedPageWhateverTheAngle) {
  Load(Page(false));
  const QByteArray straight = Recording(0);
  EXPECT_FALSE(straight.isEmpty());
  EXPECT_EQ(Recording(90), straight);
  EXPECT_EQ(Recording(0), straight) << "a page rendered twice in a row records the same";
}

TEST_F(RenderCalls, CanvasesGetThePageTurnedAfterWhite) {
  Load(Page(false));
  // A quarter turn clockwise puts the page's lower left corner at the upper left.
  QImage turned(100, 200, QImage::Format_RGB32);
  turned.fill(Qt::black);
  {
    QPainter painter(&turned);
    RenderToCanvas(FDoc, painter, 1, 100, 200, 72, 72, 90, true, false);
  }
  EXPECT_EQ(At(turned, 20, 20), 0xFF0000u);
  EXPECT_EQ(At(turned, 80, 180), 0xFFFFFFu);
  QImage odd(100, 200, QImage::Format_RGB32);
  odd.fill(Qt::black);
  {
    QPainter painter(&odd);
    RenderToCanvas(FDoc, painter, 1, 100, 200, 72, 72, 45, true, false);
  }
  EXPECT_EQ(At(odd, 20, 20), 0xFFFFFFu) << "another angle draws the white only";
  // A recording made earlier draws the same way; bytes that are none draw white.
  rtl::TMemoryStream stream;
  RenderToMetafile(FDoc, stream, 1, 0, 0, 72, 72, 0, true, false);
  QImage again(200, 100, QImage::Format_RGB32);
  {
    QPainter painter(&again);
    RenderImageToDC(stream, painter, 200, 100, 72, 72, 0, true, false);
  }
  EXPECT_EQ(At(again, 20, 80), 0xFF0000u);
  rtl::TMemoryStream junk;
  junk.WriteBuffer("not a picture", 13);
  junk.SetPosition(0);
  {
    QPainter painter(&again);
    RenderImageToDC(junk, painter, 200, 100, 72, 72, 0, true, false);
  }
  EXPECT_EQ(At(again, 20, 80), 0xFFFFFFu);
}

TEST_F(RenderCalls, AnnotationsOnlyWhenPrintingAndResolutionsApart) {
  Load(Page(true));
  QImage screen, printed;
  RenderToBitmap(FDoc, screen, 1, 72, 72, 0, true, false);
  RenderToBitmap(FDoc, printed, 1, 72, 72, 0, true, true);
  ASSERT_EQ(screen.size(), QSize(200, 100));
  EXPECT_EQ(At(screen, 170, 20), 0xFFFFFFu);
  EXPECT_EQ(At(printed, 170, 20), 0x0000FFu);
  EXPECT_EQ(At(printed, 20, 80), 0xFF0000u);
  QImage apart;
  RenderToBitmap(FDoc, apart, 1, 144, 72, 0, true, false);
  EXPECT_EQ(apart.size(), QSize(400, 100));
  EXPECT_EQ(At(apart, 70, 80), 0xFF0000u);
  QImage missing;
  RenderToBitmap(FDoc, missing, 7, 72, 72, 0, true, false);
  EXPECT_TRUE(missing.isNull());
}

TEST_F(RenderCalls, PagesBeyondTheDeviceBoundsAreRefused) {
  Load(Page(false, "[0 0 14400 14400]"));
  QImage page;
  EXPECT_THROW(RenderToBitmap(FDoc, page, 1, 1200, 1200, 0, true, false), ExRenderError);
  int32_t w = 0, h = 0;
  EXPECT_THROW(TkxPDImageDevice::PixelSize(kxMaxRenderSide + 1.0, 10, w, h), ExRenderError);
  TkxPDImageDevice::PixelSize(612.0004, 791.6, w, h);
  EXPECT_EQ(w, 612);
  EXPECT_EQ(h, 792);
}

// The test driver: pages turned on top of their own /Rotate, straight and through the
// picture alike; the engine's exception (here a file that is not there) exits with 2.
TEST_F(RenderCalls, DriverTurnsPagesAlikeOnBothPathsAndExitsTwoOnErrors) {
  const std::filesystem::path program = testsupport::BuiltProgram("pdrender");
  ASSERT_FALSE(program.empty());
  testsupport::WriteFile(FDir / "page.pdf", Page(false));
  const std::string in = (FDir / "page.pdf").string();
  for (const char* rotate : {"90", "-90", "180"}) {
    const std::string direct = (FDir / "direct").string(), picture = (FDir / "picture").string();
    EXPECT_EQ(testsupport::RunTool({program.string(), in, "--rotate", rotate, "--out", direct}).ExitCode, 0);
    EXPECT_EQ(testsupport::RunTool({program.string(), in, "--rotate", rotate, "--picture", "--out", picture}).ExitCode, 0);
    const QImage a(QString::fromStdString(direct + "-1.png")), b(QString::fromStdString(picture + "-1.png"));
    EXPECT_EQ(a.size(), std::string(rotate) == "180" ? QSize(200, 100) : QSize(100, 200)) << rotate;
    EXPECT_GE(gfxtest::Agreement(a, b), gfxtest::cAgreeShare) << rotate;
  }
  EXPECT_EQ(testsupport::RunTool({program.string(), (FDir / "missing.pdf").string(), "--out", (FDir / "x").string()}).ExitCode, 2);
  EXPECT_EQ(testsupport::RunTool({program.string(), in}).ExitCode, 2) << "--out is needed";
}

}  // namespace
