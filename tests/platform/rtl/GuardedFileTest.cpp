// The file guard against other writers: every way of changing or replacing the opened
// file is caught before the next read, including rewrites that put the modification
// time back as touch -r and cp -p do.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/rtl/GuardedFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::RunTool;
using testsupport::WriteFile;

namespace {

struct TChangeCase {
  const char* Name;
  // Changes AFile (AFolder holds it); AFolder/"ref" is a copy of it with its times.
  std::function<void(const fs::path& AFolder, const fs::path& AFile)> Change;
  bool Caught;
};

void RunOk(const std::vector<std::string>& AArgs) {
  const testsupport::ToolResult r = RunTool(AArgs);
  ASSERT_EQ(r.ExitCode, 0) << AArgs[0] << ": " << r.Output;
}

class GuardedFileTest : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(GuardedFileTest, CatchesWhatAnotherWriterDid) {
  const TChangeCase& c = GetParam();
  testsupport::TempDir dir;
  const fs::path file = dir / "doc.pdf";
  WriteFile(file, "%PDF-1.4 first contents");
  RunOk({"cp", "-p", file.string(), (dir / "ref").string()});
  rtl::TGuardedFileStream stream(file.string());
  char head[4];
  ASSERT_EQ(stream.Read(head, 4), 4);
  // File times tick in steps of a few milliseconds: the change must not share the open's.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  c.Change(dir.Path(), file);
  if (c.Caught) {
    EXPECT_THROW(stream.CheckUnchanged(), rtl::EFileChangedError) << c.Name;
    EXPECT_THROW(stream.Read(head, 4), rtl::EFileChangedError) << c.Name;
  } else {
    EXPECT_NO_THROW(stream.CheckUnchanged()) << c.Name;
    EXPECT_EQ(stream.Read(head, 4), 4) << c.Name;
  }
}

// Same length as the first contents, so only the times can tell.
const std::string kOther = "%PDF-1.4 other contents";

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedFileTest,
    ::testing::Values(
        TChangeCase{"nothing changed", [](const fs::path&, const fs::path&) {}, false},
        TChangeCase{"read by another program", [](const fs::path&, const fs::path& AFile) { RunOk({"cat", AFile.string()}); },
                    false},
        TChangeCase{"rewritten in place, modification time put back with touch -r",
                    [](const fs::path& AFolder, const fs::path& AFile) {
                      WriteFile(AFile, kOther);
                      RunOk({"touch", "-r", (AFolder / "ref").string(), AFile.string()});
                    },
                    true},
        TChangeCase{"copied over with cp -p",
                    [](const fs::path& AFolder, const fs::path& AFile) {
                      WriteFile(AFolder / "other", kOther);
                      RunOk({"touch", "-r", (AFolder / "ref").string(), (AFolder / "other").string()});
                      RunOk({"cp", "-p", (AFolder / "other").string(), AFile.string()});
                    },
                    true},
        TChangeCase{"rewritten longer", [](const fs::path&, const fs::path& AFile) { WriteFile(AFile, kOther + "!"); },
                    true},
        TChangeCase{"another file renamed over it",
                    [](const fs::path& AFolder, const fs::path& AFile) {
                      WriteFile(AFolder / "new", "%PDF-1.4 first contents");
                      RunOk({"touch", "-r", (AFolder / "ref").string(), (AFolder / "new").string()});
                      fs::rename(AFolder / "new", AFile);
                    },
                    true}),
    testsupport::TNamedCase());

}  // namespace
