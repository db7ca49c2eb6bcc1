#pragma once
// Runs one legacy load in a child process, so that a hang or crash on a real file is a
// test failure rather than the end of the test run. A test binary that includes this
// answers "--legacy-load-child FILE [PASSWORD]" itself, before GoogleTest starts.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "legacy/kxPDFDoc.h"
#include "tests/support/TestSupport.h"

namespace legacytest {

// Per-file bounds of a child load.
inline constexpr int cChildSeconds = 20;
inline constexpr rlim_t cChildMemoryBytes = rlim_t{3} << 30;

struct TChildResult {
  bool Finished = false;   // the child answered (no crash, no time-out)
  bool Loaded = false;
  int Pages = -1;
  std::string Error;       // exception text when the load raised
  std::string Raw;
};

inline std::string SelfPath() {
  char LBuf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", LBuf, sizeof LBuf - 1);
  return n > 0 ? std::string(LBuf, static_cast<size_t>(n)) : std::string();
}

inline TChildResult RunChildLoad(const std::string& AFile, const std::string& APassword = std::string()) {
  TChildResult LResult;
  std::vector<std::string> LArgs = {"timeout", "-s", "KILL", std::to_string(cChildSeconds), SelfPath(),
                                    "--legacy-load-child", AFile};
  if (!APassword.empty()) LArgs.push_back(APassword);
  const auto LTool = testsupport::RunTool(LArgs);
  LResult.Raw = LTool.Output;
  const auto LPos = LTool.Output.rfind("LEGACY-RESULT ");
  if (LTool.ExitCode != 0 || LPos == std::string::npos) return LResult;
  LResult.Finished = true;
  std::istringstream LIn(LTool.Output.substr(LPos + 14));
  std::string LKind;
  LIn >> LKind;
  if (LKind == "LOADED") {
    LResult.Loaded = true;
    LIn >> LResult.Pages;
  } else if (LKind == "ERROR") {
    std::getline(LIn, LResult.Error);
  }
  return LResult;
}

namespace detail {

inline bool AddressSanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

inline int ChildMain(const std::vector<std::string>& AArgs) {
  if (!AddressSanitized()) {
    rlimit LLimit{cChildMemoryBytes, cChildMemoryBytes};
    ::setrlimit(RLIMIT_AS, &LLimit);
  }
  const std::string LPassword = AArgs.size() > 3 ? AArgs[3] : std::string();
  try {
    legacy::TkxPDFDocument LDoc;
    if (!LPassword.empty())
      LDoc.OnPassword = [&](legacy::TkxCustomPDFDocument*, std::string& APass, bool& AContinue, int32_t ATries) {
        APass = LPassword;
        AContinue = ATries == 0;
      };
    const bool LLoaded = LDoc.LoadFromFile(AArgs[2]);
    if (LLoaded)
      std::printf("LEGACY-RESULT LOADED %d\n", LDoc.GetPageCount());
    else
      std::printf("LEGACY-RESULT NOTLOADED\n");
  } catch (const std::exception& e) {
    std::printf("LEGACY-RESULT ERROR %s\n", e.what());
  }
  std::fflush(stdout);
  return 0;
}

struct TChildHook {
  TChildHook() {
    std::ifstream LIn("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> LArgs;
    std::string LArg;
    while (std::getline(LIn, LArg, '\0')) LArgs.push_back(LArg);
    if (LArgs.size() >= 3 && LArgs[1] == "--legacy-load-child") std::_Exit(ChildMain(LArgs));
  }
};
inline TChildHook GChildHook;

}  // namespace detail
}  // namespace legacytest
