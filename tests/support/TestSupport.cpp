#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

fs::path CorpusDir() {
  const char* env = std::getenv("PD_CORPUS_DIR");
  fs::path dir = env && *env ? fs::path(env) : fs::path(PD_DEFAULT_CORPUS_DIR);
  std::error_code ec;
  if (fs::is_directory(dir / "qpdf-tests", ec)) return fs::weakly_canonical(dir, ec);
  return {};
}

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  fs::path dir = CorpusDir();
  if (dir.empty()) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".pdf") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

fs::path SourceDir() {
  const char* env = std::getenv("PD_SOURCE_DIR");
  return env && *env ? fs::path(env) : fs::path(PD_DEFAULT_SOURCE_DIR);
}

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() / ("pdtest-" + std::to_string(rd()));
    if (fs::create_directory(p)) {
      FPath = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(FPath, ec);
}

ToolResult RunTool(const std::vector<std::string>& AArgs) {
  ToolResult result;
  if (AArgs.empty()) return result;
  // Everything the child needs is made before the fork: tests run tools from several
  // threads, and a child of a threaded process may only call async-signal-safe functions.
  // An oracle that hangs on a hostile file must not hang the suite: coreutils' timeout
  // ends it (exit code 124) after kToolTimeout.
  static const std::string kTimeout = "timeout", kKillAfter = "--kill-after=5", kToolTimeout = "300";
  std::vector<char*> argv;
  argv.reserve(AArgs.size() + 4);
  for (const std::string* a : {&kTimeout, &kKillAfter, &kToolTimeout}) argv.push_back(const_cast<char*>(a->c_str()));
  for (const auto& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    result.ExitCode = 127;
    return result;
  }
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) result.Output.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

std::vector<std::string> BoundedChildCommand(const std::vector<std::string>& AEnvironment, const std::string& ASeconds,
                                             int AAddressSpaceMB, int AResidentMB,
                                             const std::vector<std::string>& ACommand) {
  std::vector<std::string> command = {"env"};
  command.insert(command.end(), AEnvironment.begin(), AEnvironment.end());
  if (kSanitized) {
    const char* options = std::getenv("ASAN_OPTIONS");
    command.push_back(std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") +
                      "hard_rss_limit_mb=" + std::to_string(AResidentMB));
    command.insert(command.end(), {"timeout", ASeconds});
  } else {
    command.insert(command.end(), {"timeout", ASeconds, "prlimit",
                                   "--as=" + std::to_string(static_cast<int64_t>(AAddressSpaceMB) << 20), "--"});
  }
  command.insert(command.end(), ACommand.begin(), ACommand.end());
  return command;
}

std::string CaseName(const std::string& AText) {
  std::string name;
  for (const char c : AText) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) name += c;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

bool CanActAsOtherUsers() { return ::geteuid() == 0; }

int RunAsUser(unsigned AUser, unsigned AUmask, const std::function<int()>& AWork) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int code = 126;
    if (::setgroups(0, nullptr) == 0 && ::setresgid(AUser, AUser, AUser) == 0 && ::setresuid(AUser, AUser, AUser) == 0) {
      ::umask(AUmask);
      try {
        code = AWork();
      } catch (...) {
        code = 125;
      }
    }
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool UnderCI() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

bool HaveTool(const std::string& AName) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && ::access((fs::path(dir) / AName).c_str(), X_OK) == 0) return true;
  return false;
}

fs::path BuiltProgram(const std::string& AName) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (fs::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    for (const char* sub : {"tools", "tests/tools"})
      if (fs::exists(dir / sub / AName, ec)) return dir / sub / AName;
  return {};
}

bool OracleAvailable(const std::string& AName) {
  if (HaveTool(AName)) return true;
  [&] { PD_SKIP_OR_FAIL(AName + " is not installed"); }();
  return false;
}

std::string ReadFile(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& APath, const std::string& AData) {
  std::ofstream out(APath, std::ios::binary);
  out << AData;
}

std::vector<std::filesystem::path> ProducedCorpusFiles(std::string* AProblem) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  const fs::path script = SourceDir() / "tests/corpus/make-corpus.sh";
  if (!fs::exists(script)) {
    if (AProblem) *AProblem = script.string() + " is missing";
    return files;
  }
  const fs::path folder = fs::temp_directory_path() / ("pdcore-roundtrip-corpus-" + std::to_string(::getuid()));
  const auto made = RunTool({"flock", folder.string() + ".lock", "bash", script.string(), folder.string()});
  if (AProblem) *AProblem = made.Output;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::filesystem::path> DocPackageFiles(const std::string& APackage, std::string* AProblem) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  const fs::path script = SourceDir() / "tests/corpus/fetch-docs.sh";
  const fs::path folder = fs::temp_directory_path() / ("pdcore-docs-" + std::to_string(::getuid())) / APackage;
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  const auto made = RunTool({"flock", folder.string() + ".lock", "bash", script.string(), APackage, folder.string()});
  if (AProblem) *AProblem = made.Output;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace testsupport
