// Every real file of the corpus through the legacy load, each in a child process with a
// time and memory bound; page counts checked against qpdf where qpdf reads a file cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/legacy/LegacyLoadChild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace legacytest;

namespace {

constexpr unsigned cWorkers = 4;

// Files whose page tree contradicts itself, so that the walk of the kids and qpdf's
// count differ without either being wrong.
const char* const cPageCountExempt[] = {
    "qpdf_qtest_qpdf_many-nulls.pdf",  // the root's /Count is 0 but its /Kids hold a page
};

bool Exempt(const std::string& AName) {
  for (const char* n : cPageCountExempt)
    if (AName == n) return true;
  return false;
}

// The generation reads PDF 1.0 to 1.6: of the files with such a header that qpdf reads
// cleanly, at least this share must load (the rest: encryptions it does not handle, and
// damage it does not repair).
constexpr double cMinCleanLoadedShare = 0.97;

// The minor version of a "%PDF-1.x" header within the first kilobyte; -1 for any other.
int HeaderMinorVersion(const fs::path& AFile) {
  std::ifstream LIn(AFile, std::ios::binary);
  std::string LHead(1024, '\0');
  LIn.read(LHead.data(), static_cast<std::streamsize>(LHead.size()));
  LHead.resize(static_cast<size_t>(LIn.gcount()));
  const size_t LAt = LHead.find("%PDF-1.");
  if (LAt == std::string::npos || LAt + 7 >= LHead.size() || !std::isdigit(static_cast<unsigned char>(LHead[LAt + 7])))
    return -1;
  return LHead[LAt + 7] - '0';
}

struct TOracle {
  int CheckExit = -1;
  bool Clean = false;
  int Pages = -1;
};

// qpdf reads a file cleanly when --check exits 0, or 3 (warnings only) without any
// warning or error about damage: then its page count is the reference.
bool CleanCheck(int AExit, const std::string& AOutput) {
  if (AExit == 0) return true;
  if (AExit != 3) return false;
  std::string LLower = AOutput;
  for (char& c : LLower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* LBad : {"error", "damaged", "recover", "reconstruct", "invalid", "warning"})
    if (LLower.find(LBad) != std::string::npos) return false;
  return true;
}

// qpdf's verdicts, cached across runs beside the system's temporary files and keyed by
// the file's size and time, so that a second run calls qpdf only for changed files.
class TOracleCache {
public:
  TOracleCache() : FPath(fs::temp_directory_path() / "pd_legacy_qpdf_oracle.txt") {
    std::ifstream LIn(FPath);
    std::string LLine;
    while (std::getline(LIn, LLine)) {
      std::istringstream LFields(LLine);
      std::string LKey;
      TOracle o;
      int LClean = 0;
      if (std::getline(LFields, LKey, '\t') && LFields >> o.CheckExit >> LClean >> o.Pages) {
        o.Clean = LClean != 0;
        FEntries[LKey] = o;
      }
    }
  }
  ~TOracleCache() {
    std::ofstream LOut(FPath);
    for (const auto& [k, o] : FEntries) LOut << k << '\t' << o.CheckExit << ' ' << o.Clean << ' ' << o.Pages << '\n';
  }

  TOracle Get(const fs::path& AFile) {
    const std::string LKey = AFile.filename().string() + "|" + std::to_string(fs::file_size(AFile)) + "|" +
                             std::to_string(fs::last_write_time(AFile).time_since_epoch().count());
    {
      std::lock_guard LLock(FMutex);
      if (auto it = FEntries.find(LKey); it != FEntries.end()) return it->second;
    }
    TOracle o;
    const auto LCheck = SpawnTool({"timeout", "-s", "KILL", "30", "qpdf", "--check", AFile.string()});
    o.CheckExit = LCheck.ExitCode;
    o.Clean = CleanCheck(LCheck.ExitCode, LCheck.Output);
    if (o.Clean) {
      const auto LPages = SpawnTool({"timeout", "-s", "KILL", "30", "qpdf", "--show-npages", AFile.string()});
      if (LPages.ExitCode == 0) o.Pages = std::atoi(LPages.Output.c_str());
      else o.Clean = false;
    }
    std::lock_guard LLock(FMutex);
    FEntries[LKey] = o;
    return o;
  }

private:
  fs::path FPath;
  std::mutex FMutex;
  std::map<std::string, TOracle> FEntries;
};

}  // namespace

TEST(LegacyCorpusTest, EveryFileLoadsOrFailsCleanlyAndPageCountsAgree) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("timeout");
  const auto LFiles = testsupport::CorpusFiles();
  TOracleCache LCache;
  std::atomic<size_t> LNext{0};
  std::mutex LMutex;
  std::vector<std::string> LCrashes, LMismatches;
  size_t LClean = 0, LCleanLoaded = 0, LLoaded = 0, LRaised = 0, LRefused = 0, LInScope = 0, LInScopeLoaded = 0;
  std::vector<std::string> LCleanNotLoaded;
  auto LWorker = [&] {
    for (size_t i; (i = LNext++) < LFiles.size();) {
      const auto& LFile = LFiles[i];
      const TOracle LOracle = LCache.Get(LFile);
      const TChildResult LResult = RunChildLoad(LFile.string());
      std::lock_guard LLock(LMutex);
      const std::string LName = LFile.filename().string();
      if (!LResult.Finished) {
        LCrashes.push_back(LName + ": " + LResult.Raw.substr(0, 300));
        continue;
      }
      if (LResult.Loaded) ++LLoaded;
      else if (LResult.Error.empty()) ++LRefused;
      else ++LRaised;
      if (!LOracle.Clean) continue;
      ++LClean;
      const int LMinor = HeaderMinorVersion(LFile);
      if (LMinor >= 0 && LMinor <= 6) {
        ++LInScope;
        if (LResult.Loaded) ++LInScopeLoaded;
      }
      if (!LResult.Loaded) {
        LCleanNotLoaded.push_back(LName + ": " + (LResult.Error.empty() ? "not loaded" : LResult.Error));
        continue;
      }
      ++LCleanLoaded;
      if (LResult.Pages != LOracle.Pages && !Exempt(LName))
        LMismatches.push_back(LName + ": legacy " + std::to_string(LResult.Pages) + ", qpdf " +
                              std::to_string(LOracle.Pages));
    }
  };
  std::vector<std::thread> LThreads;
  for (unsigned k = 0; k < cWorkers; ++k) LThreads.emplace_back(LWorker);
  for (auto& t : LThreads) t.join();

  for (const auto& c : LCrashes) ADD_FAILURE() << "crash or time-out: " << c;
  for (const auto& m : LMismatches) ADD_FAILURE() << "page count: " << m;
  std::cout << "files " << LFiles.size() << ", loaded " << LLoaded << ", raised " << LRaised << ", refused "
            << LRefused << "; qpdf-clean " << LClean << ", of them loaded " << LCleanLoaded << "; with a 1.0 to 1.6 header "
            << LInScope << ", of them loaded " << LInScopeLoaded << "\n";
  ASSERT_GT(LInScope, 0u);
  EXPECT_GE(static_cast<double>(LInScopeLoaded) / static_cast<double>(LInScope), cMinCleanLoadedShare)
      << LInScopeLoaded << " of " << LInScope << " clean files with a 1.0 to 1.6 header loaded";
  if (std::getenv("PD_LEGACY_VERBOSE"))
    for (const auto& n : LCleanNotLoaded) std::cout << "  clean, not loaded: " << n << "\n";
}

TEST(LegacyCorpusTest, RewrittenWithObjectStreamsAndQdfTheCountsStillAgree) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("timeout");
  // A sample of the clean files, rewritten by qpdf with object streams and as QDF.
  constexpr size_t cEvery = 8;
  const auto LFiles = testsupport::CorpusFiles();
  TOracleCache LCache;
  testsupport::TempDir LDir;
  std::vector<fs::path> LSample;
  for (size_t i = 0; i < LFiles.size(); i += cEvery)
    if (LCache.Get(LFiles[i]).Clean) LSample.push_back(LFiles[i]);
  std::atomic<size_t> LNext{0};
  std::mutex LMutex;
  int LCompared = 0;
  auto LWorker = [&] {
    for (size_t i; (i = LNext++) < LSample.size();) {
      const TOracle LOracle = LCache.Get(LSample[i]);
      for (const std::string LMode : {"--object-streams=generate", "--qdf"}) {
        const fs::path LOut = LDir / (std::to_string(i) + (LMode == "--qdf" ? "-qdf.pdf" : "-os.pdf"));
        const auto r = SpawnTool(
            {"timeout", "-s", "KILL", "30", "qpdf", "--allow-weak-crypto", "--decrypt", LMode, LSample[i].string(), LOut.string()});
        if (r.ExitCode != 0 && r.ExitCode != 3) continue;
        const TChildResult LResult = RunChildLoad(LOut.string());
        std::lock_guard LLock(LMutex);
        EXPECT_TRUE(LResult.Finished) << LSample[i].filename() << " " << LMode << ": " << LResult.Raw.substr(0, 300);
        if (!LResult.Loaded || Exempt(LSample[i].filename().string())) continue;
        ++LCompared;
        EXPECT_EQ(LResult.Pages, LOracle.Pages) << LSample[i].filename() << " " << LMode;
      }
    }
  };
  std::vector<std::thread> LThreads;
  for (unsigned k = 0; k < cWorkers; ++k) LThreads.emplace_back(LWorker);
  for (auto& t : LThreads) t.join();
  std::cout << "rewritten files compared: " << LCompared << "\n";
  EXPECT_GT(LCompared, 0);
}
