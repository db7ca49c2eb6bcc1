#pragma once
// The render device's pages against poppler and MuPDF: a PDF file rendered by the
// engine (straight into a bitmap, and through the recorded picture) and by both peers,
// under the agreement rule of the drawing tests.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/rtl/Classes.h"
#include "tests/platform/gfx/GfxOracle.h"

namespace rendertest {

using gfxtest::TPdfFile;
using gfxtest::TPeer;

// The first page of the file as the engine draws it with its crop box, straight into a
// bitmap, or through the recorded picture replayed into an image of the same size.
inline QImage RenderOurs(const std::filesystem::path& APdf, double ADpi, bool APicture = false, int APage = 1) {
  pdcore::TkxPDDocument doc;
  doc.LoadDocument(APdf.string(), false);
  QImage direct;
  pdcore::RenderToBitmap(doc, direct, APage, ADpi, ADpi, 0, true, false, false);
  if (!APicture || direct.isNull()) return direct;
  rtl::TMemoryStream stream;
  pdcore::RenderToMetafile(doc, stream, APage, 0, 0, ADpi, ADpi, 0, true, false, false);
  QImage replayed(direct.size(), QImage::Format_RGB32);
  QPainter painter(&replayed);
  pdcore::RenderImageToDC(stream, painter, replayed.width(), replayed.height(), ADpi, ADpi, 0, true, false);
  return replayed;
}

// The page as the peer draws it at ADpi, its crop box as ours; null when the peer fails.
inline QImage RenderPeer(TPeer APeer, const std::filesystem::path& APdf, double ADpi, int APage = 1,
                         std::string* AOutput = nullptr) {
  const std::filesystem::path out = APdf.parent_path() / (APdf.stem().string() + "-" + gfxtest::PeerName(APeer));
  const std::string dpi = TPdfFile::Num(ADpi), page = std::to_string(APage);
  const testsupport::ToolResult result =
      APeer == TPeer::Poppler
          ? testsupport::RunTool({"pdftoppm", "-r", dpi, "-cropbox", "-f", page, "-l", page, "-png", "-singlefile",
                                  APdf.string(), out.string()})
          : testsupport::RunTool({"mutool", "draw", "-q", "-r", dpi, "-o", out.string() + ".png", APdf.string(), page});
  if (AOutput) *AOutput = result.Output;
  if (result.ExitCode != 0) return {};
  return QImage(QString::fromStdString(out.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

// The pages a fixture script of this folder writes into a folder of its own, made once
// for a test suite; each test checks the script's result.
struct TScriptPages {
  explicit TScriptPages(const std::string& AScript)
      : Made(testsupport::RunTool({"/usr/bin/python3", (testsupport::SourceDir() / "tests/engine/render" / AScript).string(),
                                   Dir.Path().string()})) {}
  testsupport::TempDir Dir;
  testsupport::ToolResult Made;
};

// Ours agrees with a peer: under the rule, or at least as well as the other peer does
// (within half a percent), where the peers themselves part on edges.
inline bool AgreesWithPeer(double AOurs, double APeers) { return AOurs >= gfxtest::cAgreeShare || AOurs >= APeers - 0.005; }

// The page of APdfBytes agrees with both peers at ADpi, and the picture path with the
// direct one. With AOnly, only against that peer (the other is known to differ, as the
// caller says).
inline void ExpectPdfAgrees(const std::string& APdfBytes, const std::string& AName, double ADpi = 72,
                            std::initializer_list<TPeer> APeers = {TPeer::Poppler, TPeer::MuPdf}) {
  testsupport::TempDir dir;
  const std::filesystem::path pdf = dir / (AName + ".pdf");
  testsupport::WriteFile(pdf, APdfBytes);
  const QImage ours = RenderOurs(pdf, ADpi);
  ASSERT_FALSE(ours.isNull()) << AName;
  gfxtest::Keep(ours, AName + "-ours");
  std::map<TPeer, QImage> rendered;
  for (const TPeer peer : {TPeer::Poppler, TPeer::MuPdf}) {
    std::string output;
    rendered[peer] = RenderPeer(peer, pdf, ADpi, 1, &output);
    ASSERT_FALSE(rendered[peer].isNull()) << gfxtest::PeerName(peer) << " failed on " << AName << ": " << output;
    gfxtest::Keep(rendered[peer], AName + "-" + gfxtest::PeerName(peer));
  }
  const double peers = gfxtest::Agreement(rendered[TPeer::Poppler], rendered[TPeer::MuPdf]);
  for (const TPeer peer : APeers)
    EXPECT_TRUE(AgreesWithPeer(gfxtest::Agreement(ours, rendered[peer]), peers))
        << gfxtest::Agreement(ours, rendered[peer]) << ": " << AName << " at " << ADpi << " dpi against " << gfxtest::PeerName(peer) << " (the peers agree " << peers << ")";
  const QImage picture = RenderOurs(pdf, ADpi, true);
  gfxtest::Keep(picture, AName + "-picture");
  EXPECT_GE(gfxtest::Agreement(picture, ours), gfxtest::cAgreeShare) << AName << ": picture against direct drawing";
}

}  // namespace rendertest
