// Hostile files kept from fuzzing and review (cycles, deep nesting, repeated object-stream
// entries): each must load or be refused with an exception, within the child's bounds.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/legacy/LegacyLoadChild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(LegacyFixturesTest, HostileFilesEndCleanly) {
  PD_SKIP_WITHOUT_TOOL("timeout");
  const fs::path LDir = testsupport::SourceDir() / "tests" / "legacy" / "fixtures";
  ASSERT_TRUE(fs::is_directory(LDir)) << LDir;
  struct TExpected {
    const char* Name;
    int Pages;  // -1: refused with an exception
  } const CExpected[] = {
      {"prev-loop.pdf", 1},          {"page-tree-cycle.pdf", 1},         {"outline-cycle.pdf", 1},
      {"reference-cycle-length.pdf", 1}, {"deep-nesting.pdf", -1},       {"objstm-repeated-header.pdf", 1},
  };
  for (const auto& e : CExpected) {
    const auto r = legacytest::RunChildLoad((LDir / e.Name).string());
    ASSERT_TRUE(r.Finished) << e.Name << ": " << r.Raw.substr(0, 300);
    if (e.Pages < 0) {
      EXPECT_FALSE(r.Error.empty()) << e.Name;
    } else {
      EXPECT_TRUE(r.Loaded) << e.Name << ": " << r.Error;
      EXPECT_EQ(r.Pages, e.Pages) << e.Name;
    }
  }
  // Whatever else is kept here (fuzzing findings) must at least end cleanly.
  for (const auto& LEntry : fs::directory_iterator(LDir)) {
    const auto r = legacytest::RunChildLoad(LEntry.path().string());
    EXPECT_TRUE(r.Finished) << LEntry.path().filename() << ": " << r.Raw.substr(0, 300);
  }
}
