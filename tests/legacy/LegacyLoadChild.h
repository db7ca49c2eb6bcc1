#pragma once
// Runs one legacy load in a child process, so that a hang or crash on a real file is a
// test failure rather than the end of the test run. A test binary that includes this
// answers "--legacy-load-child FILE [PASSWORD]" itself, before GoogleTest starts.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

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

// Runs a program with its output captured, like testsupport::RunTool, but through
// posix_spawn: the corpus tests start programs from several threads at once, and a
// plain fork can leave the child waiting forever on a lock another thread held (the
// sanitizers' allocator, for one) before it reaches exec.
inline testsupport::ToolResult SpawnTool(const std::vector<std::string>& AArgs) {
  testsupport::ToolResult LResult;
  int LPipe[2];
  if (AArgs.empty() || ::pipe2(LPipe, O_CLOEXEC) != 0) return LResult;
  std::vector<char*> LArgv;
  for (const auto& a : AArgs) LArgv.push_back(const_cast<char*>(a.c_str()));
  LArgv.push_back(nullptr);
  posix_spawn_file_actions_t LActions;
  posix_spawn_file_actions_init(&LActions);
  posix_spawn_file_actions_adddup2(&LActions, LPipe[1], 1);
  posix_spawn_file_actions_adddup2(&LActions, LPipe[1], 2);
  pid_t LPid = -1;
  const int LErr = ::posix_spawnp(&LPid, LArgv[0], &LActions, nullptr, LArgv.data(), ::environ);
  posix_spawn_file_actions_destroy(&LActions);
  ::close(LPipe[1]);
  if (LErr != 0) {
    ::close(LPipe[0]);
    return LResult;
  }
  char LBuf[65536];
  ssize_t n;
  while ((n = ::read(LPipe[0], LBuf, sizeof LBuf)) > 0) LResult.Output.append(LBuf, static_cast<size_t>(n));
  ::close(LPipe[0]);
  int LStatus = 0;
  ::waitpid(LPid, &LStatus, 0);
  LResult.ExitCode = WIFEXITED(LStatus) ? WEXITSTATUS(LStatus) : 128 + WTERMSIG(LStatus);
  return LResult;
}

inline TChildResult RunChildLoad(const std::string& AFile, const std::string& APassword = std::string()) {
  TChildResult LResult;
  std::vector<std::string> LArgs = {"timeout", "-s", "KILL", std::to_string(cChildSeconds), SelfPath(),
                                    "--legacy-load-child", AFile};
  if (!APassword.empty()) LArgs.push_back(APassword);
  const auto LTool = SpawnTool(LArgs);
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
