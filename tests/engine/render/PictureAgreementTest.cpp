// The page picture against the plain render: a page recorded once at 72 dpi and played
// at 48 and 150 dpi, turned by 0, 90, 180 and 270 degrees, draws what the page painted
// straight at that resolution and turn draws, under the rendering tests' agreement rule.
//   - Fixtures that the picture used to lose or bloat: a 10,000 × 10,000 one-bit stencil,
//     a page of four images in its corners (reaching past the page's edges), and a page
//     drawing one small image 400 times.
//   - Pages whose crop box, media-box origin or rotation is not the plain case.
//   - A sample of the LaTeX manuals and of the damaged corpus, first pages at every
//     resolution and turn, and every page of a smaller sample, each file drawn by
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

// Pages whose boxes are not the plain case: the picture's frame is the visible box, as
// the plain render's bitmap is. (The boxes are whole pixels at every resolution here: a
// picture fills the rectangle it is played into, where the plain render leaves the rest
// of a last, partly covered pixel white.)
struct TBoxCase {
  const char* Name;
  double OriginX, OriginY;
  const char* Extras;
};

class PictureAgreementBoxes : public ::testing::TestWithParam<TBoxCase> {};

TEST_P(PictureAgreementBoxes, AgreesAtEveryResolutionAndTurn) {
  const TBoxCase& c = GetParam();
  ExpectPictureAgrees(PageBoxPage(c.OriginX, c.OriginY, c.Extras), c.Name);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PictureAgreementBoxes,
    ::testing::Values(TBoxCase{"cropped", 0, 0, "/CropBox [40 90 520 738]"},
                      TBoxCase{"moved", 150, -300, ""},
                      TBoxCase{"moved_cropped", -200, 400, "/CropBox [-150 480 306 1104]"},
                      TBoxCase{"turned90", 0, 0, "/Rotate 90"},
                      TBoxCase{"turned270_moved_cropped", 72, 72, "/Rotate 270 /CropBox [100 150 604 798]"}),
    [](const ::testing::TestParamInfo<TBoxCase>& AInfo) { return std::string(AInfo.param.Name); });

// ---- Real files

using rendertest::kExitEngineError;

constexpr size_t kManualStride = 27, kDamagedStride = 50;
// Every page of fewer files, at one resolution and turn each.
constexpr size_t kAllPagesManualStride = 9, kAllPagesDamagedStride = 25;

// One run of pdrender on a file, plain and through the picture recorded at 72 dpi.
struct TJob {
  std::filesystem::path File;
  double Dpi;
  int Angle;
  int Last;  // the last page drawn; 0 for every page
};

// Runs the jobs, a few at a time, and holds every page pdrender drew plainly to the
// one it drew through the picture.
void ExpectRealFilesAgree(const std::vector<TJob>& AJobs) {
  testsupport::TempDir dir;
  std::atomic<int> compared{0}, counter{0};
  std::mutex lock;
  std::vector<std::string> failures;
  rendertest::ForEachItem(AJobs, [&](const TJob& job) {
    const std::string prefix = (dir / std::to_string(counter++)).string();
    std::vector<std::string> common = {job.File.string(), "--first", "1", "--dpi", TPdfFile::Num(job.Dpi),
                                       "--rotate", std::to_string(job.Angle)};
    if (job.Last > 0) common.insert(common.end(), {"--last", std::to_string(job.Last)});
    std::vector<std::string> plainArgs = common, pictureArgs = common;
    plainArgs.insert(plainArgs.end(), {"--out", prefix});
    pictureArgs.insert(pictureArgs.end(), {"--picture", "--record-dpi", TPdfFile::Num(kRecordDpi), "--out", prefix + "p"});
    const char* seconds = job.Last > 0 ? "120" : "400";
    const testsupport::ToolResult plain = rendertest::RunRender(plainArgs, seconds);
    if (plain.ExitCode == kExitEngineError) return;  // the engine refuses the file: other tests judge that
    const testsupport::ToolResult picture = rendertest::RunRender(pictureArgs, seconds);
    const std::string where = job.File.filename().string() + " at " + TPdfFile::Num(job.Dpi) + " dpi turned " +
                              std::to_string(job.Angle);
    for (int page = 1;; ++page) {
      const std::string ours = prefix + "-" + std::to_string(page) + ".png";
      const std::string played = prefix + "p-" + std::to_string(page) + ".png";
      if (!std::filesystem::exists(ours)) break;  // the plain render's pages end here
      const QImage plainPage(QString::fromStdString(ours)), picturePage(QString::fromStdString(played));
      std::filesystem::remove(ours);
      std::filesystem::remove(played);
      if (plain.ExitCode != 0 || plainPage.isNull()) continue;  // judged by the corpus test
      ++compared;
      const double agreement = gfxtest::Agreement(plainPage, picturePage);
      if (picture.ExitCode != 0 || agreement < gfxtest::cAgreeShare) {
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(where + ", page " + std::to_string(page) + ": agreement " + std::to_string(agreement) +
                           " (exit " + std::to_string(picture.ExitCode) + ") " + picture.Output.substr(0, 300));
      }
    }
  });
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_GT(compared.load(), 0);
}

TEST(PictureAgreement, FirstPagesOfRealFilesAtEveryResolutionAndTurn) {
  PD_SKIP_WITHOUT_CORPUS();
  ASSERT_FALSE(testsupport::BuiltProgram("pdrender").empty());
  std::string problem;
  const std::vector<std::filesystem::path> files = rendertest::SampledRealFiles(kManualStride, kDamagedStride, problem);
  if (files.empty()) PD_SKIP_OR_FAIL("the LaTeX manuals are missing: " + problem);
  std::vector<TJob> jobs;
  for (const auto& file : files)
    for (const double dpi : kPlayDpis)
      for (const int angle : kAngles) jobs.push_back({file, dpi, angle, 1});
  ExpectRealFilesAgree(jobs);
}

TEST(PictureAgreement, EveryPageOfRealFiles) {
  PD_SKIP_WITHOUT_CORPUS();
  ASSERT_FALSE(testsupport::BuiltProgram("pdrender").empty());
  std::vector<TJob> jobs;
  // Turns and resolutions taken in turn, file by file.
  std::string problem;
  const std::vector<std::filesystem::path> files =
      rendertest::SampledRealFiles(kAllPagesManualStride, kAllPagesDamagedStride, problem);
  if (files.empty()) PD_SKIP_OR_FAIL("the LaTeX manuals are missing: " + problem);
  for (size_t n = 0; n < files.size(); ++n) jobs.push_back({files[n], kPlayDpis[n % 2], kAngles[n % 4], 0});
  ExpectRealFilesAgree(jobs);
}

}  // namespace
