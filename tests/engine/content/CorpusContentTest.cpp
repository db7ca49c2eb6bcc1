// Every page of every file of the damaged corpus and of the real-file corpora displayed
// into the command-log device, each file in a child process bounded in time and memory:
// no crash, no hang, and every page closed with EndPage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/document/PDDocument.h"
#include "tests/engine/content/BoundedChild.h"
#include "tests/support/CommandLogDevice.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// The file the child process displays.
constexpr const char* kChildFile = "PD_CONTENT_CORPUS_FILE";
constexpr const char* kSeconds = "240";
// The files are split into shards, one test each, so that the listing of the corpora
// runs once per shard rather than once per file.
constexpr int kShards = 24;

std::vector<std::filesystem::path> AllFiles(std::string& AMissing) {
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

// The child displays one file; it needs no listing.
bool IsChild() { return std::getenv(kChildFile) != nullptr; }

class CorpusContentTest : public ::testing::TestWithParam<int> {};

// Displays AFile in a child process of this program; a failure message, or empty.
std::string RunChild(const std::filesystem::path& AFile) {
  return contenttest::RunBoundedChild({std::string(kChildFile) + "=" + AFile.string()},
                                      "CorpusContentChild.DISABLED_DisplayEveryPage", kSeconds);
}

}  // namespace

// Run by the parent below in a child process; not a test of its own.
TEST(CorpusContentChild, DISABLED_DisplayEveryPage) {
  const char* file = std::getenv(kChildFile);
  ASSERT_NE(file, nullptr);
  TkxPDDocument doc;
  try {
    doc.LoadDocument(file, false);
  } catch (const std::exception& e) {
    // Refused when loaded (damaged beyond repair, a password): the loader's concern.
    std::cout << "not loaded: " << e.what() << "\n";
    return;
  }
  int32_t pages = 0;
  try {
    pages = doc.GetPageCount();
  } catch (const std::exception& e) {
    std::cout << "no pages: " << e.what() << "\n";
    return;
  }
  int failed = 0;
  for (int32_t page = 1; page <= pages; ++page) {
    testsupport::TCommandLogDevice device;
    try {
      doc.DisplayPage(&device, page, 72, 72, 0, false, true, false, false);
    } catch (const std::exception& e) {
      // Errors outside the content streams (a damaged page dictionary) reach the caller.
      ++failed;
    }
    // A page that was opened on the device is closed on it.
    const auto starts = device.Only({"StartPage"}).size();
    EXPECT_EQ(starts, device.Only({"EndPage"}).size()) << "page " << page;
    if (starts > 0) {
      EXPECT_EQ(device.Calls.back().Name, "EndPage") << "page " << page;
    }
  }
  std::cout << "pages " << pages << ", refused " << failed << "\n";
}

TEST_P(CorpusContentTest, EveryPageDisplaysInBoundedTimeAndMemory) {
  std::string missing;
  const std::vector<std::filesystem::path> files = AllFiles(missing);
  if (!missing.empty()) PD_SKIP_OR_FAIL("missing: " + missing);
  const int shard = GetParam();
  for (size_t i = static_cast<size_t>(shard); i < files.size(); i += kShards) {
    const std::string failure = RunChild(files[i]);
    EXPECT_TRUE(failure.empty()) << files[i] << ": " << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, CorpusContentTest, ::testing::Range(0, IsChild() ? 0 : kShards));
