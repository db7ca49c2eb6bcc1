// The render device on real and damaged files, each page drawn by pdrender in a child
// bounded in time and memory.
//   - First pages against poppler and MuPDF at 72 dpi: a sample of the LaTeX manuals
//     (every third file) and of the damaged corpus (every eighth file), so that the run
//     stays within about a minute at four workers. We count the pages where ours agrees
//     with MuPDF, with poppler and with either, and compare the last with the pages
//     where the peers agree with each other; the picture path must agree with the direct
//     one on every page.
//   - Every page of the damaged corpus, at a low resolution (the point is bounded time
//     and memory, not pixels): each child ends by itself, with 0 or the engine's 2.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/engine/render/RenderChildren.h"
#include "tests/engine/render/RenderOracle.h"
#include "tests/support/TestSupport.h"

namespace {

using rendertest::kExitEngineError;
using rendertest::RunRender;

constexpr size_t kManualStride = 3, kDamagedStride = 8;

template <typename TWork>
void ForEachFile(const std::vector<std::filesystem::path>& AFiles, TWork AWork) {
  rendertest::ForEachItem(AFiles, AWork);
}

TEST(RenderCorpus, FirstPagesAgreeWithThePeersAsOftenAsTheyAgreeWithEachOther) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("mutool");
  ASSERT_FALSE(testsupport::BuiltProgram("pdrender").empty());
  std::string problem;
  const std::vector<std::filesystem::path> files = rendertest::SampledRealFiles(kManualStride, kDamagedStride, problem);
  if (files.empty()) PD_SKIP_OR_FAIL("the LaTeX manuals are missing: " + problem);

  testsupport::TempDir dir;
  std::atomic<int> compared{0}, oursAgree{0}, withPoppler{0}, withMuPdf{0}, peersAgree{0}, counter{0};
  std::mutex lock;
  std::vector<std::string> failures, disagreeing;
  ForEachFile(files, [&](const std::filesystem::path& AFile) {
    const std::string prefix = (dir / std::to_string(counter++)).string();
    const testsupport::ToolResult direct =
        RunRender({AFile.string(), "--first", "1", "--last", "1", "--annots", "--out", prefix}, "120");
    const testsupport::ToolResult picture =
        RunRender({AFile.string(), "--first", "1", "--last", "1", "--annots", "--picture", "--out", prefix + "p"}, "120");
    auto fail = [&](const std::string& AWhy) {
      std::lock_guard<std::mutex> guard(lock);
      failures.push_back(AFile.string() + ": " + AWhy);
    };
    if (direct.ExitCode == kExitEngineError) return;  // the engine refuses the file: other tests judge that
    if (direct.ExitCode != 0) return fail("exit " + std::to_string(direct.ExitCode) + ": " + direct.Output.substr(0, 600));
    const QImage ours(QString::fromStdString(prefix + "-1.png"));
    const QImage replayed(QString::fromStdString(prefix + "p-1.png"));
    if (ours.isNull()) return;  // a file without pages
    if (gfxtest::Agreement(ours, replayed) < gfxtest::cAgreeShare)
      fail("the picture path differs from the direct one (exit " + std::to_string(picture.ExitCode) + ")");
    const std::filesystem::path pdf = AFile;
    // The peers read the file where it lies; their images go to the temporary folder.
    const std::string base = (dir / std::to_string(counter++)).string();
    const testsupport::ToolResult pr =
        testsupport::RunTool({"pdftoppm", "-r", "72", "-cropbox", "-f", "1", "-l", "1", "-png", "-singlefile",
                              pdf.string(), base + "-pdftoppm"});
    const testsupport::ToolResult mr =
        testsupport::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", base + "-mutool.png", pdf.string(), "1"});
    const QImage pop(QString::fromStdString(base + "-pdftoppm.png")), mu(QString::fromStdString(base + "-mutool.png"));
    if (pr.ExitCode != 0 && mr.ExitCode != 0) return;  // neither peer draws it
    ++compared;
    const bool poppler = gfxtest::Agreement(ours, pop) >= gfxtest::cAgreeShare;
    const bool muPdf = gfxtest::Agreement(ours, mu) >= gfxtest::cAgreeShare;
    if (gfxtest::Agreement(pop, mu) >= gfxtest::cAgreeShare) ++peersAgree;
    if (poppler) ++withPoppler;
    if (muPdf) ++withMuPdf;
    if (poppler || muPdf) {
      ++oursAgree;
    } else {
      std::lock_guard<std::mutex> guard(lock);
      disagreeing.push_back(AFile.filename().string());
    }
    std::filesystem::remove(prefix + "-1.png");
    std::filesystem::remove(prefix + "p-1.png");
  });
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  std::cout << "first pages compared: " << compared.load() << "; ours agrees with MuPDF: " << withMuPdf.load()
            << ", with poppler: " << withPoppler.load() << ", with either: " << oursAgree.load()
            << "; the peers agree with each other: " << peersAgree.load() << "\n";
  for (const std::string& name : disagreeing) std::cout << "  disagrees with both: " << name << "\n";
  EXPECT_GT(compared.load(), 0);
  EXPECT_GE(oursAgree.load(), peersAgree.load());
}

TEST(RenderCorpus, EveryPageOfTheDamagedCorpusEndsByItself) {
  PD_SKIP_WITHOUT_CORPUS();
  ASSERT_FALSE(testsupport::BuiltProgram("pdrender").empty());
  const std::vector<std::filesystem::path> files = testsupport::CorpusFiles();
  ASSERT_FALSE(files.empty());
  testsupport::TempDir dir;
  std::atomic<int> counter{0};
  std::mutex lock;
  std::vector<std::string> failures;
  ForEachFile(files, [&](const std::filesystem::path& AFile) {
    const std::string prefix = (dir / std::to_string(counter++)).string();
    const testsupport::ToolResult run = RunRender({AFile.string(), "--dpi", "18", "--out", prefix}, "120");
    if (run.ExitCode == 0 || run.ExitCode == kExitEngineError) return;
    std::lock_guard<std::mutex> guard(lock);
    failures.push_back(AFile.string() + ": exit " + std::to_string(run.ExitCode) + ": " + run.Output.substr(0, 600));
  });
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
