#pragma once
// Corpus runs of the content tests: every file of the damaged corpus and the real-file
// corpora, each handled in a child process of the test program bounded in time and
// memory, the files split into shards (one test each) so that the corpora are listed
// once per shard rather than once per file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/content/BoundedChild.h"
#include "tests/support/TestSupport.h"

namespace contenttest {

inline constexpr int kCorpusShards = 24;
inline constexpr const char* kCorpusChildSeconds = "240";
// The files of the corpora; AMissing names the corpora that are absent.
inline std::vector<std::filesystem::path> AllCorpusFiles(std::string& AMissing) {
  std::vector<std::filesystem::path> files;
  auto add = [&](const char* AName, const std::vector<std::filesystem::path>& ASource) {
    if (ASource.empty()) AMissing += std::string(AMissing.empty() ? "" : ", ") + AName;
    files.insert(files.end(), ASource.begin(), ASource.end());
  };
  add("the damaged corpus", testsupport::CorpusFiles());
  add("the produced corpus", testsupport::ProducedCorpusFiles());
  add("texlive-latex-base-doc", testsupport::DocPackageFiles("texlive-latex-base-doc"));
  return files;
}

// The process is a child that handles the file named by the environment variable.
inline bool IsCorpusChild(const char* AVariable) { return std::getenv(AVariable) != nullptr; }

// Runs the disabled test AChildTest of this program in a child process for AFile (named
// to it by the environment variable AVariable); a failure message, or empty.
inline std::string RunCorpusChild(const std::filesystem::path& AFile, const char* AVariable,
                                  const std::string& AChildTest) {
  return RunBoundedChild({std::string(AVariable) + "=" + AFile.string()}, AChildTest, kCorpusChildSeconds);
}

// The shard's files through RunCorpusChild, each failure an expectation.
inline void RunCorpusShard(int AShard, const char* AVariable, const std::string& AChildTest) {
  std::string missing;
  const std::vector<std::filesystem::path> files = AllCorpusFiles(missing);
  if (!missing.empty()) PD_SKIP_OR_FAIL("missing: " + missing);
  for (size_t i = static_cast<size_t>(AShard); i < files.size(); i += kCorpusShards) {
    const std::string failure = RunCorpusChild(files[i], AVariable, AChildTest);
    EXPECT_TRUE(failure.empty()) << files[i] << ": " << failure;
  }
}

}  // namespace contenttest
