#pragma once
// Shared helpers of the test suite: the real-file corpus, temporary folders and
// running the independent command-line tools that serve as oracles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The corpus folder of real damaged and encrypted PDFs, or empty when it is absent.
std::filesystem::path CorpusDir();
// All PDF files of the corpus, sorted; empty when the corpus is absent.
std::vector<std::filesystem::path> CorpusFiles();
// The project's source folder (fixtures beside the tests).
std::filesystem::path SourceDir();

// The real-file corpus that tests/corpus/make-corpus.sh builds from Debian's manuals and
// their rewrites, sorted. Test processes share one folder, built once under a lock.
// Empty when the script is missing; AProblem (when given) gets the script's output.
std::vector<std::filesystem::path> ProducedCorpusFiles(std::string* AProblem = nullptr);

// The PDF files of a Debian documentation package (for example texlive-latex-base-doc),
// fetched with apt-get download and unpacked once per machine under a lock, sorted.
// Empty when the package cannot be fetched; AProblem (when given) gets the reason.
std::vector<std::filesystem::path> DocPackageFiles(const std::string& APackage, std::string* AProblem = nullptr);

// A fresh folder under the system's temporary folder, removed when the object dies.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& AName) const { return FPath / AName; }

private:
  std::filesystem::path FPath;
};

struct ToolResult {
  int ExitCode = -1;
  std::string Output;  // standard output and standard error together
};

// Runs an oracle tool with arguments (no shell); output is captured. A tool that runs
// longer than five minutes is stopped (exit code 124); one that is missing gives 127.
ToolResult RunTool(const std::vector<std::string>& AArgs);
// True when the program is on PATH.
bool HaveTool(const std::string& AName);
// A test-only program of tests/tools built beside the running test; empty when it is
// not there.
std::filesystem::path BuiltProgram(const std::string& AName);
// For a check against an oracle inside a test that checks more: true when the tool is
// installed. Otherwise the test is marked skipped (failed under CI) and the caller leaves
// the check out, so that a missing oracle never passes as a check that ran.
bool OracleAvailable(const std::string& AName);
// The command that runs ACommand in a child bounded to ASeconds, with the variables
// AEnvironment ("NAME=value") set, and bounded in memory: to AAddressSpaceMB of address
// space (prlimit) in a normal build, to AResidentMB resident (ASAN_OPTIONS) in a
// sanitizer build, whose shadow memory reserves far more address space than it uses.
std::vector<std::string> BoundedChildCommand(const std::vector<std::string>& AEnvironment, const std::string& ASeconds,
                                             int AAddressSpaceMB, int AResidentMB,
                                             const std::vector<std::string>& ACommand);
// True under CI (CI=true): there a missing oracle, sample or corpus fails the test, since
// the run installs everything itself; elsewhere it is a skip.
bool UnderCI();

// Other users, for cases of files that someone else owns. Only root can act as them, so
// such cases skip (also under CI) when the suite does not run as root.
inline constexpr unsigned kVictimUser = 64001, kAttackerUser = 64002;
bool CanActAsOtherUsers();
// Runs AWork in a child process that has dropped to the user (and group) AUser with the
// umask AUmask; the child's exit code is AWork's result, -1 when it died otherwise.
int RunAsUser(unsigned AUser, unsigned AUmask, const std::function<int()>& AWork);

// A parameterised case's name from its description: letters and digits, each run of
// anything else one "_" (for INSTANTIATE_TEST_SUITE_P's name generator).
std::string CaseName(const std::string& AText);
// The name generator for cases whose parameter has a Name text.
struct TNamedCase {
  template <typename T>
  std::string operator()(const ::testing::TestParamInfo<T>& AInfo) const {
    return CaseName(AInfo.param.Name);
  }
};

std::string ReadFile(const std::filesystem::path& APath);
void WriteFile(const std::filesystem::path& APath, const std::string& AData);

}  // namespace testsupport

// Skips (fails under CI) when something the test needs is missing; use in void functions.
#define PD_SKIP_OR_FAIL(why)                                              \
  do {                                                                   \
    if (::testsupport::UnderCI()) GTEST_FAIL() << why << " (required under CI)"; \
    GTEST_SKIP() << why;                                                 \
  } while (0)
#define PD_SKIP_WITHOUT_TOOL(name) \
  do { if (!::testsupport::HaveTool(name)) PD_SKIP_OR_FAIL(std::string(name) + " is not installed"); } while (0)
#define PD_SKIP_WITHOUT_CORPUS() \
  do { if (::testsupport::CorpusDir().empty()) PD_SKIP_OR_FAIL("corpus folder is absent"); } while (0)
