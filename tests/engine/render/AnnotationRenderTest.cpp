// Annotations drawn by their normal appearances after the page's content, as poppler
// (pdftoppm -cropbox) and MuPDF (mutool draw) draw them, under the agreement rule of the
// render tests: a table of kinds (highlight, ink, stamp, square, circle, free text,
// note), the same on a turned page and on one whose boxes do not start at 0,0, straight
// into a bitmap and through the recorded picture. Each peer's page must differ from the
// page without annotations, so that no row passes by drawing nothing. The flags decide
// what shows: hidden and no-view ones draw nothing on screen, a print-only one is
// printed (against poppler's print path, pdftocairo -pdf) but not shown, and one
// without the print flag is shown but not printed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/render/RenderOracle.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using gfxtest::TPeer;

constexpr double kDpi = 72;

const std::vector<TPeer> kBoth = {TPeer::Poppler, TPeer::MuPdf};

// The page as the engine draws it on its crop box, for the screen or for print, straight
// into a bitmap or through the recorded picture.
QImage Ours(const fs::path& APdf, bool APrinting, bool APicture = false) {
  pdcore::TkxPDDocument doc;
  doc.LoadDocument(APdf.string(), false);
  QImage direct;
  pdcore::RenderToBitmap(doc, direct, 1, kDpi, kDpi, 0, true, APrinting, false);
  if (!APicture || direct.isNull()) return direct;
  rtl::TMemoryStream stream;
  pdcore::RenderToMetafile(doc, stream, 1, 0, 0, kDpi, kDpi, 0, true, APrinting, false);
  QImage replayed(direct.size(), QImage::Format_RGB32);
  QPainter painter(&replayed);
  pdcore::RenderImageToDC(stream, painter, replayed.width(), replayed.height(), kDpi, kDpi, 0, true, false);
  return replayed;
}

bool Alike(const QImage& AA, const QImage& AB) { return gfxtest::Agreement(AA, AB) >= gfxtest::cAgreeShare; }

struct TRow {
  const char* Name;
  const char* Bare;          // the page of the same geometry without annotations
  std::vector<TPeer> Peers;  // the peers that draw the row as the engine must
};

class AnnotationRender : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FPages = std::make_unique<rendertest::TScriptPages>("annotation_fixtures.py"); }
  static void TearDownTestSuite() { FPages.reset(); }
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("pdftoppm");
    PD_SKIP_WITHOUT_TOOL("mutool");
    PD_SKIP_WITHOUT_TOOL("pdftocairo");
    ASSERT_EQ(FPages->Made.ExitCode, 0) << FPages->Made.Output;
  }

  static fs::path File(const std::string& AGroup, const std::string& AName) {
    return AGroup.empty() ? FPages->Dir / (AName + ".pdf") : FPages->Dir / AGroup / (AName + ".pdf");
  }
  static QImage Peer(TPeer APeer, const fs::path& APdf) {
    std::string output;
    QImage image = rendertest::RenderPeer(APeer, APdf, kDpi, 1, &output);
    EXPECT_FALSE(image.isNull()) << gfxtest::PeerName(APeer) << " failed on " << APdf << ": " << output;
    return image;
  }
  // The page as poppler prints it: its print path writes the printed page as a PDF
  // file, which pdftoppm then draws.
  static QImage PrintedByPoppler(const fs::path& APdf) {
    const fs::path printed = APdf.parent_path() / (APdf.stem().string() + "-printed.pdf");
    const testsupport::ToolResult result = testsupport::RunTool({"pdftocairo", "-pdf", APdf.string(), printed.string()});
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    return Peer(TPeer::Poppler, printed);
  }

  // Every row drawn on screen as its peers draw it, the annotations plain to see.
  static void ExpectRows(const std::string& AGroup, const std::vector<TRow>& ARows) {
    for (const TRow& row : ARows) {
      SCOPED_TRACE(AGroup + "/" + row.Name);
      const fs::path pdf = File(AGroup, row.Name);
      ASSERT_TRUE(fs::exists(pdf));
      const QImage bare = Peer(TPeer::Poppler, File("", row.Bare));
      const QImage ours = Ours(pdf, false);
      ASSERT_FALSE(ours.isNull());
      gfxtest::Keep(ours, std::string(row.Name) + "-ours");
      std::vector<QImage> peers;
      for (const TPeer peer : row.Peers) {
        peers.push_back(Peer(peer, pdf));
        ASSERT_FALSE(peers.back().isNull());
        gfxtest::Keep(peers.back(), std::string(row.Name) + "-" + gfxtest::PeerName(peer));
        EXPECT_FALSE(Alike(peers.back(), bare)) << gfxtest::PeerName(peer) << " shows no annotation";
      }
      const double peersAgree = peers.size() > 1 ? gfxtest::Agreement(peers[0], peers[1]) : 1;
      for (size_t i = 0; i < peers.size(); ++i) {
        const double agree = gfxtest::Agreement(ours, peers[i]);
        EXPECT_TRUE(rendertest::AgreesWithPeer(agree, peersAgree))
            << agree << " against " << gfxtest::PeerName(row.Peers[i]) << " (the peers agree " << peersAgree << ")";
      }
      EXPECT_TRUE(Alike(Ours(pdf, false, true), ours)) << "picture against direct drawing";
    }
  }

  static inline std::unique_ptr<rendertest::TScriptPages> FPages;
};

TEST_F(AnnotationRender, KindsDrawTheirAppearances) {
  ExpectRows("kinds", {
                          {"highlight", "bare-plain", kBoth},
                          {"ink", "bare-plain", kBoth},
                          {"stamp", "bare-plain", kBoth},
                          {"square", "bare-plain", kBoth},
                          {"circle", "bare-plain", kBoth},
                          {"freetext", "bare-plain", kBoth},
                          {"note", "bare-plain", kBoth},
                      });
}

TEST_F(AnnotationRender, TurnedPagesAndShiftedBoxes) {
  ExpectRows("pages", {
                          {"rotated", "bare-rotated", kBoth},
                          // The note keeps upright (no-rotate) with its upper left corner in place.
                          {"rotated-note", "bare-rotated", kBoth},
                          {"offset", "bare-offset", kBoth},
                      });
}

TEST_F(AnnotationRender, AppearanceStatesLinksAndPopups) {
  ExpectRows("special", {
                            {"states", "bare-plain", kBoth},
                            // MuPDF leaves links out whatever they carry; PDFium draws them too.
                            {"link", "bare-plain", {TPeer::Poppler}},
                            // The invisible flag hides only kinds outside the standard ones; MuPDF
                            // hides every kind, poppler and PDFium none.
                            {"invisible-square", "bare-plain", {TPeer::Poppler}},
                        });
  // A pop-up has no appearance of its own to draw (MuPDF and PDFium leave it out, poppler
  // draws what the file gives it); an invisible annotation of an unknown kind is hidden.
  const QImage bare = Peer(TPeer::Poppler, File("", "bare-plain"));
  for (const char* name : {"popup", "invisible-unknown"}) {
    SCOPED_TRACE(name);
    const fs::path pdf = File("special", name);
    EXPECT_TRUE(Alike(Ours(pdf, false), bare));
    EXPECT_TRUE(Alike(Ours(pdf, true), bare)) << "printed";
    EXPECT_TRUE(Alike(Peer(TPeer::MuPdf, pdf), bare));
  }
}

TEST_F(AnnotationRender, FlagsDecideBetweenScreenAndPrint) {
  struct TCase {
    const char* Name;
    bool OnScreen, Printed;
  };
  const TCase cases[] = {{"hidden", false, false},
                         {"noview", false, false},
                         {"print-only", false, true},
                         {"not-printed", true, false},
                         {"printed", true, true}};
  const QImage bare = Peer(TPeer::Poppler, File("", "bare-plain"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path pdf = File("flags", c.Name);
    const QImage screen = Ours(pdf, false), printed = Ours(pdf, true);
    gfxtest::Keep(screen, std::string(c.Name) + "-screen");
    gfxtest::Keep(printed, std::string(c.Name) + "-printed");
    const QImage popplerScreen = Peer(TPeer::Poppler, pdf), mupdfScreen = Peer(TPeer::MuPdf, pdf);
    const QImage popplerPrinted = PrintedByPoppler(pdf);
    // The peers as the row expects them: the fixture shows what it says.
    EXPECT_EQ(!Alike(popplerScreen, bare), c.OnScreen) << "pdftoppm";
    EXPECT_EQ(!Alike(mupdfScreen, bare), c.OnScreen) << "mutool";
    EXPECT_EQ(!Alike(popplerPrinted, bare), c.Printed) << "pdftocairo -pdf";
    EXPECT_TRUE(Alike(screen, popplerScreen)) << gfxtest::Agreement(screen, popplerScreen) << " on screen";
    EXPECT_TRUE(Alike(screen, mupdfScreen)) << gfxtest::Agreement(screen, mupdfScreen) << " on screen";
    EXPECT_TRUE(Alike(printed, popplerPrinted)) << gfxtest::Agreement(printed, popplerPrinted) << " printed";
    EXPECT_TRUE(Alike(Ours(pdf, true, true), printed)) << "printed picture against direct drawing";
  }
}

}  // namespace
