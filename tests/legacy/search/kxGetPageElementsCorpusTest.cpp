// Every page of every corpus file through GetPageElements with all kinds of elements, each
// file in a child process with a time and memory bound: no crash, no hang. Raised errors
// (damaged content, missing passwords) are clean failures and only counted.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "legacy/kxPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "legacy/search/kxSearchFonts.h"
#include "tests/legacy/LegacyLoadChild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned cWorkers = 4;
// Seconds one file may take with all its pages; the largest manual takes a few.
constexpr int cFileSeconds = 60;
constexpr uint8_t cAllKinds = legacy::cElementText | legacy::cElementImages | legacy::cElementPaths |
                              legacy::cElementWidgets;

// The exit code is 0 even for a file that does not load, so the parent can take any other code, or
// a missing result line, as a crash or time-out.
int ChildMain(const std::string& AFile) {
  rlimit limit{legacytest::cChildMemoryBytes, legacytest::cChildMemoryBytes};
  // AddressSanitizer reserves a huge range of address space for its shadow memory, so under this
  // limit a sanitized child could not run.
  if (!legacytest::detail::AddressSanitized()) ::setrlimit(RLIMIT_AS, &limit);
  int pages = 0, errors = 0;
  long long elements = 0;
  try {
    legacy::TkxPDFDocument doc;
    if (!doc.LoadFromFile(AFile)) {
      std::printf("ELEMENTS-RESULT NOTLOADED\n");
      return 0;
    }
    legacy::TkxSearchFonts fonts;
    pages = doc.GetPageCount();
    for (int32_t p = 1; p <= pages; ++p) {
      try {
        // The inner try keeps one damaged page from ending the file: it adds to the errors and the
        // loop goes on with the next page.
        elements += legacy::GetPageElements(doc, &fonts, p, cAllKinds)->Count();
      } catch (const std::exception&) {
        ++errors;
      }
    }
  } catch (const std::exception& e) {
    std::printf("ELEMENTS-RESULT NOTLOADED %s\n", e.what());
    return 0;
  }
  std::printf("ELEMENTS-RESULT DONE %d %lld %d\n", pages, elements, errors);
  return 0;
}

// The constructor of the global object runs before main, so a child never reaches the test runner.
// It has no argv there and reads the arguments, separated by NUL bytes, from /proc.
struct TChildHook {
  TChildHook() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    if (args.size() >= 3 && args[1] == "--page-elements-child") {
      const int rc = ChildMain(args[2]);
      // _Exit does not flush stdio buffers; without this call the result line could be lost.
      std::fflush(stdout);
      std::_Exit(rc);
    }
  }
} GChildHook;


struct TOutcome {
  bool Finished = false;
  std::string Raw;
};

TOutcome RunChild(const fs::path& AFile) {
  const auto r = legacytest::SpawnTool({"timeout", "-s", "KILL", std::to_string(cFileSeconds), legacytest::SelfPath(),
                                        "--page-elements-child", AFile.string()});
  TOutcome o;
  o.Raw = r.Output;
  // A child killed by timeout gives a nonzero exit code, so it counts as unfinished whatever it
  // printed before.
  o.Finished = r.ExitCode == 0 && r.Output.find("ELEMENTS-RESULT ") != std::string::npos;
  return o;
}

void RunAll(const std::vector<fs::path>& AFiles) {
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::vector<std::string> failures;
  size_t done = 0, notLoaded = 0;
  long long pages = 0, elements = 0, errors = 0;
  auto worker = [&] {
    // The atomic increment hands each index to one worker only, and a worker stops at the first
    // index past the end.
    for (size_t i; (i = next++) < AFiles.size();) {
      const TOutcome o = RunChild(AFiles[i]);
      // The lock is taken after the child has ended: children run side by side, while the totals
      // and the failure list change one at a time.
      std::lock_guard lock(mutex);
      if (!o.Finished) failures.push_back(AFiles[i].filename().string() + ": " + o.Raw.substr(0, 300));
      else if (const size_t at = o.Raw.find("ELEMENTS-RESULT DONE "); at != std::string::npos) {
        ++done;
        // 21 is the length of the marker with its trailing blank; the three numbers follow in the
        // order ChildMain prints them.
        std::istringstream in(o.Raw.substr(at + 21));
        long long p = 0, e = 0, r = 0;
        in >> p >> e >> r;
        pages += p;
        elements += e;
        errors += r;
      } else {
        ++notLoaded;
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < cWorkers; ++k) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  for (const auto& f : failures) ADD_FAILURE() << "crash or time-out: " << f;
  std::cout << "files " << AFiles.size() << ", read " << done << ", not loaded " << notLoaded << "; pages " << pages
            << ", elements " << elements << ", pages that raised " << errors << "\n";
}

}  // namespace

TEST(PageElementsCorpus, EveryPageOfTheQpdfFiles) {
  PD_SKIP_WITHOUT_CORPUS();
  PD_SKIP_WITHOUT_TOOL("timeout");
  RunAll(testsupport::CorpusFiles());
}

TEST(PageElementsCorpus, EveryPageOfTheProducedManuals) {
  PD_SKIP_WITHOUT_TOOL("timeout");
  PD_SKIP_WITHOUT_TOOL("flock");
  const auto files = testsupport::ProducedCorpusFiles();
  if (files.empty()) PD_SKIP_OR_FAIL("the corpus could not be made");
  RunAll(files);
}
