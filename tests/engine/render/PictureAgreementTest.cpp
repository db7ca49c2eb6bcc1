// The page picture against the plain render: a page recorded once at 72 dpi and played
// at 48 and 150 dpi, turned by 0, 90, 180 and 270 degrees, draws what the page painted
// straight at that resolution and turn draws, under the rendering tests' agreement rule.
//   - Fixtures that the picture used to lose or bloat: a 10,000 × 10,000 one-bit stencil,
//     a page of four images in its corners (reaching past the page's edges), and a page
//     drawing one small image 400 times.
//   - A sample of the LaTeX manuals and of the damaged corpus, first pages, each drawn by
//     pdrender in a child bounded in time and memory.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "platform/gfx/GfxPictureData.h"
#include "tests/engine/render/PictureFixtures.h"
#include "tests/engine/render/RenderChildren.h"
#include "tests/engine/render/RenderOracle.h"
#include "tests/support/TestSupport.h"

namespace {

using gfxtest::TPdfFile;
using namespace picturefixtures;

constexpr double kRecordDpi = 72;
constexpr double kPlayDpis[] = {48, 150};
constexpr int kAngles[] = {0, 90, 180, 270};

// A fixture's page, loaded, and its picture.
struct TFixture {
  explicit TFixture(const std::string& APdf) {
    testsupport::WriteFile(Dir / "page.pdf", APdf);
    Doc.LoadDocument((Dir / "page.pdf").string(), false);
    Picture = pdcore::RecordPage(Doc, 1, kRecordDpi, kRecordDpi, true, false, false);
  }
  testsupport::TempDir Dir;
  pdcore::TkxPDDocument Doc;
  gfx::TPicture Picture;
};

// The picture recorded once and played at every resolution and turn agrees with the
// plain render there.
void ExpectPictureAgrees(const std::string& APdf, const std::string& AName) {
  TFixture fixture(APdf);
  pdcore::TkxPDDocument& doc = fixture.Doc;
  const gfx::TPicture& picture = fixture.Picture;
  ASSERT_FALSE(picture.IsEmpty()) << AName;
  for (const double dpi : kPlayDpis)
    for (const int angle : kAngles) {
      QImage plain;
      pdcore::RenderToBitmap(doc, plain, 1, dpi, dpi, angle, true, false, false);
      ASSERT_FALSE(plain.isNull()) << AName;
      QImage played(plain.size(), QImage::Format_RGB32);
      {
        QPainter painter(&played);
        gfx::ReplayPicture(painter, picture, angle, played.width(), played.height());
      }
      const std::string label = AName + "-" + std::to_string(int(dpi)) + "-" + std::to_string(angle);
      gfxtest::Keep(plain, label + "-plain");
      gfxtest::Keep(played, label + "-picture");
      EXPECT_GE(gfxtest::Agreement(played, plain.convertToFormat(QImage::Format_RGB32)), gfxtest::cAgreeShare) << label;
    }
}

TEST(PictureAgreement, AHugeStencil) {
  const std::string pdf = StencilPage();
  ExpectPictureAgrees(pdf, "stencil");
  // Kept once, as one bit per pixel: an eighth of a byte per pixel, not four.
  const gfx::TPicture picture = TFixture(pdf).Picture;
  ASSERT_EQ(picture.GetData()->Images.size(), 1u);
  EXPECT_EQ(picture.GetData()->Images[0]->GetImage().format(), QImage::Format_MonoLSB);
  EXPECT_LT(picture.GetByteSize(), size_t{14} * 1000 * 1000);
}

TEST(PictureAgreement, FourCornerImages) { ExpectPictureAgrees(CornerImagesPage(), "corners"); }

TEST(PictureAgreement, OneSmallImageDrawn400Times) {
  const std::string pdf = RepeatedImagePage();
  ExpectPictureAgrees(pdf, "repeated");
  const gfx::TPicture picture = TFixture(pdf).Picture;
  EXPECT_EQ(picture.GetData()->Images.size(), 1u) << "drawn 400 times, kept once";
}

// ---- Real files

using rendertest::kExitEngineError;

constexpr size_t kManualStride = 27, kDamagedStride = 50;

TEST(PictureAgreement, FirstPagesOfRealFilesAtEveryResolutionAndTurn) {
  PD_SKIP_WITHOUT_CORPUS();
  ASSERT_FALSE(testsupport::BuiltProgram("pdrender").empty());
  std::string problem;
  const std::vector<std::filesystem::path> files = rendertest::SampledRealFiles(kManualStride, kDamagedStride, problem);
  if (files.empty()) PD_SKIP_OR_FAIL("the LaTeX manuals are missing: " + problem);
  struct TJob {
    std::filesystem::path File;
    double Dpi;
    int Angle;
  };
  std::vector<TJob> jobs;
  for (const auto& file : files)
    for (const double dpi : kPlayDpis)
      for (const int angle : kAngles) jobs.push_back({file, dpi, angle});

  testsupport::TempDir dir;
  std::atomic<int> compared{0}, counter{0};
  std::mutex lock;
  std::vector<std::string> failures;
  rendertest::ForEachItem(jobs, [&](const TJob& job) {
    const std::string prefix = (dir / std::to_string(counter++)).string();
    const std::vector<std::string> common = {job.File.string(), "--first", "1", "--last", "1", "--dpi",
                                             TPdfFile::Num(job.Dpi), "--rotate", std::to_string(job.Angle)};
    std::vector<std::string> plainArgs = common, pictureArgs = common;
    plainArgs.insert(plainArgs.end(), {"--out", prefix});
    pictureArgs.insert(pictureArgs.end(), {"--picture", "--record-dpi", TPdfFile::Num(kRecordDpi), "--out", prefix + "p"});
    const testsupport::ToolResult plain = rendertest::RunRender(plainArgs, "120");
    if (plain.ExitCode == kExitEngineError) return;  // the engine refuses the file: other tests judge that
    const testsupport::ToolResult picture = rendertest::RunRender(pictureArgs, "120");
    const QImage ours(QString::fromStdString(prefix + "-1.png"));
    const QImage played(QString::fromStdString(prefix + "p-1.png"));
    std::filesystem::remove(prefix + "-1.png");
    std::filesystem::remove(prefix + "p-1.png");
    if (plain.ExitCode != 0 || ours.isNull()) return;  // judged by the corpus test
    ++compared;
    const double agreement = gfxtest::Agreement(ours, played);
    if (picture.ExitCode != 0 || agreement < gfxtest::cAgreeShare) {
      std::lock_guard<std::mutex> guard(lock);
      failures.push_back(job.File.filename().string() + " at " + TPdfFile::Num(job.Dpi) + " dpi turned " +
                         std::to_string(job.Angle) + ": agreement " + std::to_string(agreement) + " (exit " +
                         std::to_string(picture.ExitCode) + ") " + picture.Output.substr(0, 300));
    }
  });
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_GT(compared.load(), 0);
}

}  // namespace
