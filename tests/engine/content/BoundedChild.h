#pragma once
// Corpus tests run each file in a child process of the test program itself, bounded in
// time and memory, so that a crash or a runaway file fails one comparison, not the run.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace contenttest {

// Address space for a normal build, resident size for a sanitizer build.
inline constexpr int kChildAddressSpaceMB = 4096;
inline constexpr int kChildResidentMB = 3072;

// Runs this program's disabled test AChildTest with the environment AEnvironment
// ("NAME=value" each) within ASeconds; a failure message, or empty when it passed.
inline std::string RunBoundedChild(const std::vector<std::string>& AEnvironment, const std::string& AChildTest,
                                   const char* ASeconds) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::vector<std::string> command = testsupport::BoundedChildCommand(
      AEnvironment, ASeconds, kChildAddressSpaceMB, kChildResidentMB,
      {self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + AChildTest});
  const testsupport::ToolResult run = testsupport::RunTool(command);
  if (run.ExitCode == 0 && run.Output.find("[  PASSED  ] 1 test") != std::string::npos) return "";
  return "exit code " + std::to_string(run.Output.empty() ? -1 : run.ExitCode) + ":\n" + run.Output.substr(0, 4000);
}

}  // namespace contenttest
