// Pages that real files showed the render device getting wrong, one table per group, each
// row a small file written by render_fault_fixtures.py: drawn by the engine (with its
// annotations) and by the peers that agree on the row, under the agreement rule of the
// render tests. Where poppler and MuPDF part on a row, PDFium (through Qt PDF) is the
// third opinion the row names; each peer's picture must differ from a blank page, so
// that no row passes by drawing nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "tests/engine/render/RenderOracle.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using gfxtest::TPeer;

constexpr double kDpi = 72;

// How a peer is asked: poppler and MuPDF on the crop box (as RenderPeer does), poppler on
// the media box, PDFium through the test-only pdfiumrender.
enum class TView { Poppler, MuPdf, PopplerMedia, Pdfium };

const char* ViewName(TView AView) {
  switch (AView) {
    case TView::Poppler: return "pdftoppm";
    case TView::MuPdf: return "mutool";
    case TView::PopplerMedia: return "pdftoppm-media";
    default: return "pdfium";
  }
}

struct TRow {
  const char* Name;
  std::vector<TView> Views;  // the peers that draw the row as the engine must
};

const std::vector<TView> kBoth = {TView::Poppler, TView::MuPdf};

QImage RenderView(TView AView, const fs::path& APdf, std::string& AOutput) {
  if (AView == TView::Poppler) return rendertest::RenderPeer(TPeer::Poppler, APdf, kDpi, 1, &AOutput);
  if (AView == TView::MuPdf) return rendertest::RenderPeer(TPeer::MuPdf, APdf, kDpi, 1, &AOutput);
  const fs::path out = APdf.parent_path() / (APdf.stem().string() + "-" + ViewName(AView) + ".png");
  const testsupport::ToolResult result =
      AView == TView::PopplerMedia
          ? testsupport::RunTool({"pdftoppm", "-r", "72", "-png", "-singlefile", APdf.string(),
                                  (APdf.parent_path() / (APdf.stem().string() + "-" + ViewName(AView))).string()})
          : testsupport::RunTool({testsupport::BuiltProgram("pdfiumrender").string(), APdf.string(), "1", "72",
                                  out.string()});
  AOutput = result.Output;
  if (result.ExitCode != 0) return {};
  return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
}

QImage RenderOursWithAnnots(const fs::path& APdf) {
  pdcore::TkxPDDocument doc;
  doc.LoadDocument(APdf.string(), false);
  QImage image;
  pdcore::RenderToBitmap(doc, image, 1, kDpi, kDpi, 0, true, true, false);
  return image;
}

class RenderFaults : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FPages = std::make_unique<rendertest::TScriptPages>("render_fault_fixtures.py"); }
  static void TearDownTestSuite() { FPages.reset(); }
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("pdftoppm");
    PD_SKIP_WITHOUT_TOOL("mutool");
    ASSERT_EQ(FPages->Made.ExitCode, 0) << FPages->Made.Output;
  }

  static void ExpectRows(const std::string& AGroup, const std::vector<TRow>& ARows) {
    for (const TRow& row : ARows) {
      SCOPED_TRACE(AGroup + "/" + row.Name);
      const fs::path pdf = FPages->Dir / AGroup / (std::string(row.Name) + ".pdf");
      ASSERT_TRUE(fs::exists(pdf));
      const QImage ours = RenderOursWithAnnots(pdf);
      ASSERT_FALSE(ours.isNull());
      gfxtest::Keep(ours, std::string(row.Name) + "-ours");
      std::vector<QImage> peers;
      for (const TView view : row.Views) {
        if (view == TView::Pdfium && testsupport::BuiltProgram("pdfiumrender").empty())
          PD_SKIP_OR_FAIL("pdfiumrender is not built (Debian's qt6-pdf-dev is missing)");
        std::string output;
        peers.push_back(RenderView(view, pdf, output));
        ASSERT_FALSE(peers.back().isNull()) << ViewName(view) << " failed: " << output;
        gfxtest::Keep(peers.back(), std::string(row.Name) + "-" + ViewName(view));
      }
      // Where the peers part on edges (hinting, rounding), ours may part as much.
      const double peersAgree = peers.size() > 1 ? gfxtest::Agreement(peers[0], peers[1]) : 1;
      for (size_t i = 0; i < peers.size(); ++i) {
        const char* name = ViewName(row.Views[i]);
        QImage blank(peers[i].size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_LT(gfxtest::Agreement(peers[i], blank), gfxtest::cAgreeShare) << name << " draws a blank page";
        EXPECT_EQ(ours.size(), peers[i].size()) << name;
        const double agree = gfxtest::Agreement(ours, peers[i]);
        EXPECT_TRUE(rendertest::AgreesWithPeer(agree, peersAgree))
            << agree << " against " << name << " (the peers agree " << peersAgree << ")";
      }
    }
  }

  static inline std::unique_ptr<rendertest::TScriptPages> FPages;
};

TEST_F(RenderFaults, Pages) {
  ExpectRows("pages", {
                          {"no-contents", kBoth},
                          {"no-mediabox", kBoth},
                          {"zero-mediabox", kBoth},
                          // poppler keeps the media box's size for a crop box beyond it.
                          {"crop-beyond-media", {TView::MuPdf, TView::Pdfium}},
                          {"crop-beyond-media-text", {TView::MuPdf, TView::Pdfium}},
                          // The peers show the empty crop box (MuPDF) or nothing: the media box is what is there.
                          {"crop-outside-media", {TView::PopplerMedia}},
                          // Of the three only MuPDF honours /UserUnit.
                          {"user-unit", {TView::MuPdf}},
                          {"unbalanced-q-form", kBoth},
                          {"unbalanced-q-type3", kBoth},
                      });
}

// Text positions on the same boxes: pdtext's character boxes (on the visible box, the crop
// box within the media box, y down from its top) against pdftotext -bbox's word (on the
// media box) moved by the visible box's corner, within the difference of their glyph boxes.
TEST_F(RenderFaults, TextPositionsFollowThePageBoxes) {
  constexpr double kTolerance = 3;
  const std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)")re");
  const std::regex box(R"re(U\+[0-9A-F]+ ([-0-9.]+) ([-0-9.]+) )re");
  const struct {
    const char* Name;
    double Left, Down;  // the visible box's upper left from the media box's
  } cases[] = {{"crop-beyond-media-text", 60, 0}, {"no-mediabox-text", 0, 0}};
  for (const auto& c : cases) {
    const char* name = c.Name;
    SCOPED_TRACE(name);
    const fs::path pdf = FPages->Dir / "pages" / (std::string(name) + ".pdf");
    const testsupport::ToolResult theirs = testsupport::RunTool({"pdftotext", "-q", "-bbox", pdf.string(), "-"});
    const testsupport::ToolResult ours =
        testsupport::RunTool({testsupport::BuiltProgram("pdtext").string(), pdf.string(), "--boxes"});
    ASSERT_EQ(ours.ExitCode, 0) << ours.Output;
    std::smatch w, b;
    ASSERT_TRUE(std::regex_search(theirs.Output, w, word)) << theirs.Output;
    ASSERT_TRUE(std::regex_search(ours.Output, b, box)) << ours.Output;
    // The first glyph's box starts a little inside the word's (its side bearing).
    EXPECT_NEAR(std::stod(b[1]), std::stod(w[1]) - c.Left, kTolerance);
    EXPECT_NEAR(std::stod(b[2]), std::stod(w[2]) - c.Down, kTolerance);
  }
}

TEST_F(RenderFaults, GraphicsState) {
  ExpectRows("gstate", {
                           {"smask-none", kBoth},
                           {"gs-line-width-dash", kBoth},
                           {"gs-font", kBoth},
                           {"invisible-type3", kBoth},
                           {"pattern-stencil", kBoth},
                           {"separation-none", kBoth},
                           // MuPDF gives up the page on data that is no JPEG 2000.
                           {"jpx-image", {TView::Poppler, TView::Pdfium}},
                       });
}

TEST_F(RenderFaults, FontPrograms) {
  ExpectRows("fonts", {
                          {"skewed-type1", kBoth},
                          {"extended-cff", kBoth},
                          {"cid-cff-fd-matrix", kBoth},
                          {"bare-cff-under-cid", kBoth},
                          {"empty-real-cff", kBoth},
                          {"empty-glyph-name-type1", kBoth},
                          {"ttc-in-fontfile2", kBoth},
                          {"font-without-outlines", kBoth},
                          {"subset-with-empty-first-glyphs", kBoth},
                          // Without /Widths either: poppler leaves the glyphs no advance.
                          {"symbolic-without-encoding", {TView::MuPdf, TView::Pdfium}},
                      });
}

TEST_F(RenderFaults, Substitutes) {
  ExpectRows("substitutes", {
                                {"symbol", kBoth},
                                {"zapfdingbats", kBoth},
                                {"helvetica-oblique", kBoth},
                                // MuPDF draws its own serif face for any Japanese font.
                                {"japanese-cid", {TView::Poppler, TView::Pdfium}},
                                {"widths-scaled", kBoth},
                            });
}

}  // namespace
