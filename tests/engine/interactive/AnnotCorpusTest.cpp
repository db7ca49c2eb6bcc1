// The annotations of every page of every corpus file, damaged and hostile ones
// included: the pdannots driver reads every property of each, removes them all and
// saves, in a child process per file bounded in time and memory. It must answer (read,
// or refuse the file with the engine's exception), never crash or hang; a removal save
// of a file that passes qpdf --check passes it too and lists no annotation again.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/engine/interactive/AnnotTestSupport.h"

using testsupport::TempDir;

namespace {

constexpr const char* kDriverSeconds = "20";
constexpr const char* kDriverBytes = "2000000000";
// pdannots: 0 read (and saved), 2 the file refused with the engine's exception.
constexpr int kRead = 0;
constexpr int kRefused = 2;
constexpr unsigned kWorkers = 4;

testsupport::ToolResult Driver(const std::vector<std::string>& AArgs) {
  return annottest::BoundedDriver("pdannots", AArgs, kDriverSeconds, kDriverBytes);
}

TEST(AnnotCorpusTest, EveryAnnotationReadsAndGoes) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  if (testsupport::BuiltProgram("pdannots").empty()) PD_SKIP_OR_FAIL("pdannots is not built");
  TempDir dir;
  const std::vector<std::filesystem::path> files = testsupport::CorpusFiles();
  std::atomic<int> withAnnots{0}, checked{0};
  const auto work = [&](size_t i, const std::function<void(std::string)>& fail) {
    const auto& file = files[i];
    const auto out = dir / (std::to_string(i) + ".pdf");
    const testsupport::ToolResult read = Driver({file.string(), "--remove-all", "--out", out.string()});
    if (read.ExitCode != kRead && read.ExitCode != kRefused) {
      fail(file.string() + ": pdannots exit " + std::to_string(read.ExitCode) + ": " + read.Output.substr(0, 300));
      return;
    }
    // Files without annotations change nothing but the save, which others check.
    if (read.ExitCode != kRead || read.Output.empty()) return;
    ++withAnnots;
    if (pagetest::RunOracle({"qpdf", "--check", file.string()}).ExitCode != 0) return;
    ++checked;
    const testsupport::ToolResult check = pagetest::RunOracle({"qpdf", "--check", out.string()});
    if (check.ExitCode != 0) fail(file.string() + ": removal save fails qpdf --check: " + check.Output.substr(0, 300));
    const testsupport::ToolResult again = Driver({out.string()});
    if (again.ExitCode != kRead || !again.Output.empty())
      fail(file.string() + ": after removal: exit " + std::to_string(again.ExitCode) + ": " +
           again.Output.substr(0, 300));
  };
  for (const std::string& problem : annottest::InParallel(files.size(), kWorkers, work)) ADD_FAILURE() << problem;
  EXPECT_GT(withAnnots.load(), 0);
  EXPECT_GT(checked.load(), 0);
}

}  // namespace
