// Every page of every file of the damaged corpus and of the real-file corpora displayed
// into the command-log device, each file in a child process bounded in time and memory:
// no crash, no hang, and every page closed with EndPage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "engine/document/PDDocument.h"
#include "tests/engine/content/CorpusChild.h"
#include "tests/support/CommandLogDevice.h"

using namespace pdcore;

namespace {

// The file the child process displays.
constexpr const char* kChildFile = "PD_CONTENT_CORPUS_FILE";

class CorpusContentTest : public ::testing::TestWithParam<int> {};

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
  contenttest::RunCorpusShard(GetParam(), kChildFile, "CorpusContentChild.DISABLED_DisplayEveryPage");
}

INSTANTIATE_TEST_SUITE_P(Shards, CorpusContentTest,
                         ::testing::Range(0, contenttest::IsCorpusChild(kChildFile) ? 0 : contenttest::kCorpusShards));
