// EMF export in proportion to the page: a table of pages that used to give EMF files of
// hundreds of megabytes, each written at 100 dpi into at most 16 MB and shown by an
// independent reader (emf2svg, its SVG rasterised by librsvg) as the page's bitmap; and
// a page whose image cannot be drawn, which raises the component's exception rather
// than leave the image out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "components/document/kxPDFExceptions.h"
#include "tests/engine/render/PictureFixtures.h"
#include "tests/platform/gfx/GfxOracle.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 100;
constexpr int64_t kMaxEmfBytes = int64_t{16} * 1000 * 1000;

struct TEmfCase {
  const char* Name;
  std::string (*Page)();
  // The resolution the reader's drawing and the bitmap are compared at (a page too
  // large for a bitmap at 100 dpi is compared smaller).
  int CompareDpi;
};

// The EMF's drawing through emf2svg and rsvg-convert at ASize; with AOwnSize, at the
// size emf2svg gives its SVG (the EMF's bounds taken as exclusive: a pixel less each
// way), so that no scaling smooths the pixels.
QImage Shown(const fs::path& AEmf, const fs::path& ADir, QSize ASize, bool AOwnSize) {
  const fs::path svg = ADir / "page.svg", png = ADir / "page.png";
  const testsupport::ToolResult converted = testsupport::RunTool({"emf2svg-conv", "-i", AEmf.string(), "-o", svg.string()});
  EXPECT_EQ(converted.ExitCode, 0) << converted.Output;
  std::vector<std::string> command = {"rsvg-convert", "-b", "white", "-o", png.string(), svg.string()};
  if (!AOwnSize)
    command.insert(command.begin() + 1, {"-w", std::to_string(ASize.width()), "-h", std::to_string(ASize.height())});
  const testsupport::ToolResult drawn = testsupport::RunTool(command);
  EXPECT_EQ(drawn.ExitCode, 0) << drawn.Output;
  return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
}

class EmfExport : public ::testing::TestWithParam<TEmfCase> {};

TEST_P(EmfExport, IsSmallAndShowsThePage) {
  if (!testsupport::OracleAvailable("emf2svg-conv") || !testsupport::OracleAvailable("rsvg-convert")) return;
  const TEmfCase& c = GetParam();
  testsupport::TempDir dir;
  const fs::path pdf = dir / (std::string(c.Name) + ".pdf");
  testsupport::WriteFile(pdf, c.Page());
  pdcomps::TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(pdf.u16string(), u""));
  pdcomps::TkxImageProperties properties;
  properties.SetxDPI(kDpi);
  properties.SetyDPI(kDpi);
  doc.SaveAsImage(u"1", pdcomps::itEMF, dir.Path().u16string(), u"Page", &properties);
  const fs::path emf = dir / "Page_1.emf";
  ASSERT_TRUE(fs::exists(emf));
  const int64_t bytes = static_cast<int64_t>(fs::file_size(emf));
  EXPECT_LE(bytes, kMaxEmfBytes) << c.Name;
  const std::unique_ptr<QImage> bitmap = doc.GetBitmap(1, c.CompareDpi, c.CompareDpi, 0);
  ASSERT_TRUE(bitmap && !bitmap->isNull());
  const bool ownSize = c.CompareDpi == kDpi;
  const QImage shown = Shown(emf, dir.Path(), bitmap->size(), ownSize);
  const QImage expected = (ownSize ? bitmap->copy(0, 0, bitmap->width() - 1, bitmap->height() - 1) : *bitmap)
                              .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), expected.size()) << c.Name;
  gfxtest::Keep(shown, std::string("emf-") + c.Name);
  gfxtest::Keep(expected, std::string("emf-") + c.Name + "-bitmap");
  EXPECT_GE(gfxtest::Agreement(shown, expected), gfxtest::cAgreeShare) << c.Name << " (" << bytes << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Pages, EmfExport,
                         ::testing::Values(TEmfCase{"repeated", picturefixtures::RepeatedImagePage, kDpi},
                                           TEmfCase{"translucent", picturefixtures::TranslucentGiantPage, 10},
                                           TEmfCase{"corners", picturefixtures::CornerImagesPage, kDpi}),
                         [](const ::testing::TestParamInfo<TEmfCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(EmfExportFailures, AnImageThatCannotBeDrawnRaisesAndWritesNothing) {
  testsupport::TempDir dir;
  const fs::path pdf = dir / "overlarge.pdf";
  testsupport::WriteFile(pdf, picturefixtures::OverLargeImagePage());
  pdcomps::TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(pdf.u16string(), u""));
  const fs::path out = dir / "out";
  fs::create_directory(out);
  try {
    doc.SaveAsImage(u"1", pdcomps::itEMF, out.u16string(), u"Page", nullptr);
    ADD_FAILURE() << "the page was written without its image";
  } catch (const pdcomps::EPDFException& e) {
    EXPECT_NE(std::string(e.what()).find("image"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_empty(out));
  // The bitmap, like the peers, leaves the image out and shows the rest.
  const std::unique_ptr<QImage> bitmap = doc.GetBitmap(1, 72, 72, 0);
  ASSERT_TRUE(bitmap && !bitmap->isNull());
  EXPECT_EQ(bitmap->pixel(120, 792 - 120), qRgb(0, 0, 255));
}

}  // namespace
