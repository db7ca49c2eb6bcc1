// The page driver pdpages, as the benchmark uses it: merges, inserts, deletions and
// moves on files, checked with qpdf and pdftotext; errors give exit status 2.
#include <gtest/gtest.h>

#include "tests/engine/document/DocumentTestSupport.h"

using testsupport::TempDir;

namespace {

// The pdpages program built beside the tests; empty when it is not there.
std::filesystem::path DriverPath() {
  // Climbs from the folder of the running test program towards the root and looks in tools and
  // tests/tools at each level. For a program in /b/tests/engine it tries /b/tests/engine first,
  // then finds a driver in /b/tests/tools one level up. The root itself is not searched, and a
  // failure to read the link gives an empty path.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (std::filesystem::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    for (const char* sub : {"tools", "tests/tools"})
      if (std::filesystem::exists(dir / sub / "pdpages", ec)) return dir / sub / "pdpages";
  return {};
}

testsupport::ToolResult RunDriver(std::vector<std::string> AArgs) {
  // A driver that hangs is killed after 60 seconds. The exit code is then neither 0 nor 2, so the
  // test fails instead of blocking the run.
  AArgs.insert(AArgs.begin(), {"timeout", "-s", "KILL", "60", DriverPath().string()});
  return testsupport::RunTool(AArgs);
}

class DocumentDriverTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The skip macros return from SetUp, and GoogleTest then does not run the test body, so no
    // test starts without its driver, tools and input files.
    if (DriverPath().empty()) GTEST_SKIP() << "pdpages is not built";
    PD_SKIP_WITHOUT_TOOL("qpdf");
    PD_SKIP_WITHOUT_TOOL("pdftotext");
    testsupport::WriteFile(A, doctest::FlatPdf(3, "Alpha"));
    testsupport::WriteFile(B, doctest::InheritingPdf({"Beta 1", "Beta 2", "Beta 3"}));
  }
  // Reduces each page to its first line, such as "Beta 3", which names the source file and the
  // page; comparing the list checks number and order of the pages at once.
  std::vector<std::string> Texts(const std::filesystem::path& APath) {
    std::vector<std::string> words;
    for (const std::string& page : pagetest::PagesText(APath)) words.push_back(page.substr(0, page.find('\n')));
    return words;
  }
  // Must stay ahead of the paths: members are initialised in the order of declaration, and each
  // path is built from this folder.
  TempDir Dir;
  std::filesystem::path A = Dir / "a.pdf";
  std::filesystem::path B = Dir / "b.pdf";
  std::filesystem::path Out = Dir / "out.pdf";
};

TEST_F(DocumentDriverTest, OperationsRunInTheOrderGiven) {
  // Page numbers refer to the list as the options before them left it. --insert 1 with B, 3 and 1
  // puts page 3 of B behind page 1, and the count runs 3 + 3 + 1 - 1 + 1 = 7.
  const auto result = RunDriver({A.string(), "--merge", B.string(), "--insert", "1", B.string(), "3", "1", "--delete",
                                 "5", "--move", "0", "6", "--append", B.string(), "1", "1", "--out", Out.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_NE(result.Output.find("pages 7"), std::string::npos) << result.Output;
  ASSERT_TRUE(pagetest::QpdfCheckClean(Out));
  // a1 b3 a2 a3 b1 b2 b3, then page 5 (b1) deleted, page 6 (b3) moved to the front,
  // then b1 appended.
  EXPECT_EQ(Texts(Out), (std::vector<std::string>{"Beta 3", "Alpha 1", "Beta 3", "Alpha 2", "Alpha 3", "Beta 2",
                                                  "Beta 1"}));
}

TEST_F(DocumentDriverTest, DeleteEvenAndOutOfRangeRequests) {
  // The merge gives 1 2 3 1 2 3, and dropping positions 2, 4 and 6 leaves 1 3 2. Page 9 and page 7
  // no longer exist by then; such requests change nothing and do not fail the run.
  auto result = RunDriver({A.string(), "--merge", A.string(), "--delete-even", "--delete", "9", "--move", "7", "1",
                           "--out", Out.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(Texts(Out), (std::vector<std::string>{"Alpha 1", "Alpha 3", "Alpha 2"}));
  // The new page becomes page 2 of 4. The geometry list counts from 0, so entry 1 is the new page
  // and entry 0 the rotated first one.
  result = RunDriver({A.string(), "--create", "2", "200", "300", "--rotate", "1", "90", "--out", Out.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  const auto geometry = pagetest::PdfInfoGeometry(Out, 4);
  EXPECT_TRUE(pagetest::Near(geometry[1].Media, {0, 0, 200, 300}));
  EXPECT_EQ(geometry[0].Rotate, 90);
}

TEST_F(DocumentDriverTest, FailuresGiveExitStatusTwo) {
  EXPECT_EQ(RunDriver({}).ExitCode, 2);
  EXPECT_EQ(RunDriver({A.string(), "--bogus"}).ExitCode, 2);
  EXPECT_EQ(RunDriver({A.string(), "--insert", "x", B.string(), "1", "1"}).ExitCode, 2);
  EXPECT_EQ(RunDriver({(Dir / "none.pdf").string()}).ExitCode, 2);
  const auto encrypt = testsupport::RunTool(
      {"qpdf", "--encrypt", "u", "o", "128", "--use-aes=y", "--", A.string(), (Dir / "enc.pdf").string()});
  ASSERT_EQ(encrypt.ExitCode, 0) << encrypt.Output;
  // This text is neither the user password "u" nor the owner password "o" set above.
  const auto wrong = RunDriver({(Dir / "enc.pdf").string(), "--password", "x"});
  EXPECT_EQ(wrong.ExitCode, 2);
  EXPECT_NE(wrong.Output.find("Password required"), std::string::npos) << wrong.Output;
  const auto right = RunDriver({(Dir / "enc.pdf").string(), "--password", "u", "--out", Out.string()});
  EXPECT_EQ(right.ExitCode, 0) << right.Output;
}

}  // namespace
