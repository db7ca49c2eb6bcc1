#pragma once
// Corpus tests run each file in a child process of the test program itself, bounded in
// time and memory, so that a crash or a runaway file fails one comparison, not the run.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace contenttest {

// Address space for a normal build; sanitizer builds bound the resident size instead,
// as their shadow memory reserves far more address space than they use.
inline constexpr const char* kChildAddressSpace = "--as=4294967296";
inline constexpr const char* kChildResidentMB = "3072";

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Runs this program's disabled test AChildTest with the environment AEnvironment
// ("NAME=value" each) within ASeconds; a failure message, or empty when it passed.
inline std::string RunBoundedChild(const std::vector<std::string>& AEnvironment, const std::string& AChildTest,
                                   const char* ASeconds) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::vector<std::string> command = {"env"};
  command.insert(command.end(), AEnvironment.begin(), AEnvironment.end());
  if (kSanitizedBuild) {
    const char* options = std::getenv("ASAN_OPTIONS");
    command.push_back(std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") +
                      "hard_rss_limit_mb=" + kChildResidentMB);
    command.insert(command.end(), {"timeout", ASeconds});
  } else {
    command.insert(command.end(), {"timeout", ASeconds, "prlimit", kChildAddressSpace, "--"});
  }
  command.insert(command.end(), {self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + AChildTest});
  const testsupport::ToolResult run = testsupport::RunTool(command);
  if (run.ExitCode == 0 && run.Output.find("[  PASSED  ] 1 test") != std::string::npos) return "";
  return "exit code " + std::to_string(run.Output.empty() ? -1 : run.ExitCode) + ":\n" + run.Output.substr(0, 4000);
}

}  // namespace contenttest
