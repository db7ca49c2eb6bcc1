// Real files that nobody here wrote, through load, walk, full and incremental save:
// both outputs must pass qpdf --check, open in poppler and read as the same text, and
// the incremental save must keep the original bytes as its prefix. The files are made
// in the test setup by tests/corpus/make-corpus.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/objects/RoundTripSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::RunTool;

namespace {

// The files are split into this many shards, so that they run in parallel.
constexpr int kCorpusShards = 8;
constexpr int kQpdfShards = 16;
// Floors over each shard of the qpdf test files, which are damaged on purpose: the share
// that loads, and of the files that pass qpdf --check, the share whose saves pass too.
constexpr int kMinLoadedPercent = 80;
constexpr int kMinSavesPassingPercent = 100;

std::vector<fs::path> GCorpus;
std::string GCorpusProblem;

class CorpusRoundTrip : public ::testing::TestWithParam<int> {
public:
  static void SetUpTestSuite() {
    if (!GCorpus.empty()) return;
    GCorpus = testsupport::ProducedCorpusFiles(&GCorpusProblem);
  }
};

TEST_P(CorpusRoundTrip, SavesReadTheSame) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  if (GCorpus.empty()) PD_SKIP_OR_FAIL("the corpus could not be made: " + GCorpusProblem);
  testsupport::TempDir out;
  for (size_t i = static_cast<size_t>(GetParam()); i < GCorpus.size(); i += kCorpusShards) {
    const fs::path input = GCorpus[i];
    SCOPED_TRACE(input.filename().string());
    const fs::path full = out / "full.pdf";
    const fs::path incremental = out / "incremental.pdf";
    const auto run = roundtrip::RunDriver({input.string(), "--decode", "--full", full.string(), "--incremental",
                                           incremental.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;

    const int inputCheck = roundtrip::QpdfCheck(input);
    for (const fs::path& saved : {full, incremental}) {
      SCOPED_TRACE(saved.filename().string());
      const auto check = RunTool({"qpdf", "--check", saved.string()});
      // No errors; warnings only where the original has them too.
      EXPECT_TRUE(check.ExitCode == 0 || (check.ExitCode == 3 && inputCheck == 3)) << check.Output;
      const auto info = RunTool({"pdfinfo", saved.string()});
      EXPECT_EQ(info.ExitCode, 0) << info.Output;
    }
    const std::string text = roundtrip::PdfToText(input);
    EXPECT_EQ(roundtrip::PdfToText(full), text);
    EXPECT_EQ(roundtrip::PdfToText(incremental), text);

    const std::string original = testsupport::ReadFile(input);
    const std::string updated = testsupport::ReadFile(incremental);
    ASSERT_GE(updated.size(), original.size());
    EXPECT_TRUE(updated.compare(0, original.size(), original) == 0) << "the original bytes are not the prefix";
    EXPECT_GT(updated.size(), original.size()) << "the incremental save wrote no update";
  }
}

INSTANTIATE_TEST_SUITE_P(Shard, CorpusRoundTrip, ::testing::Range(0, kCorpusShards));

// The damaged, odd and encrypted files of the qpdf test suite: each either loads and saves
// (the output passing qpdf --check wherever the input does) or fails with the engine's
// exception; never a crash or a hang.
class QpdfCorpusLoadSave : public ::testing::TestWithParam<int> {};

TEST_P(QpdfCorpusLoadSave, LoadsAndSavesOrFailsCleanly) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  const std::vector<fs::path> files = testsupport::CorpusFiles();
  testsupport::TempDir out;
  int inputs = 0, loaded = 0, checked = 0, passing = 0;
  for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kQpdfShards) {
    ++inputs;
    const fs::path& input = files[i];
    SCOPED_TRACE(input.string());
    const fs::path full = out / "full.pdf";
    const fs::path incremental = out / "incremental.pdf";
    fs::remove(full);
    fs::remove(incremental);
    const auto run = roundtrip::RunDriver({input.string(), "--decode", "--full", full.string(), "--incremental",
                                           incremental.string()},
                                          30);
    ASSERT_TRUE(run.ExitCode == 0 || run.ExitCode == 2) << "exit " << run.ExitCode << ": " << run.Output;
    if (run.ExitCode == 2) {
      EXPECT_NE(run.Output.find("pdcore::"), std::string::npos) << "not the engine's exception: " << run.Output;
      continue;
    }
    ++loaded;
    if (roundtrip::QpdfCheck(input) != 0) continue;
    ++checked;
    const int fullCheck = roundtrip::QpdfCheck(full);
    const int incrementalCheck = roundtrip::QpdfCheck(incremental);
    EXPECT_NE(fullCheck, 2) << "full save of a file that passes";
    EXPECT_NE(incrementalCheck, 2) << "incremental save of a file that passes";
    passing += fullCheck != 2 && incrementalCheck != 2;
  }
  RecordProperty("loaded", loaded);
  ASSERT_GT(inputs, 0);
  EXPECT_GE(loaded * 100, kMinLoadedPercent * inputs) << loaded << " of " << inputs << " files loaded";
  EXPECT_GE(passing * 100, kMinSavesPassingPercent * checked) << passing << " of " << checked << " saves pass";
}

INSTANTIATE_TEST_SUITE_P(Shard, QpdfCorpusLoadSave, ::testing::Range(0, kQpdfShards));

}  // namespace
