// Where the text services library is loaded from: a program that links the platform
// layer statically, started through a link, under another name (exec -a), from a planted
// folder or with the environment pointing elsewhere, still loads the library of the
// build, never one planted beside the name it was started under.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct TStartCase {
  const char* Name;
  // The command, given the program, the planted folder's link to it and the folder.
  std::vector<std::string> (*Command)(const fs::path& AProgram, const fs::path& ALink, const fs::path& AFolder);
};

class TextServicesLoadTest : public ::testing::TestWithParam<TStartCase> {};

TEST_P(TextServicesLoadTest, APlantedLibraryIsNeverLoaded) {
  const TStartCase& c = GetParam();
  const fs::path program = testsupport::BuiltProgram("pdtextload");
  ASSERT_FALSE(program.empty()) << "pdtextload is not built";
  // An attacker's folder: bin/ with a link to the program and the library beside it, and
  // lib/ (where an installed program's libraries would be) with the library again.
  testsupport::TempDir dir;
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "lib");
  for (const char* sub : {"bin", "lib"}) fs::copy_file(PD_PLANTED_TEXT_LIBRARY, dir / sub / "libpdcore-text.so.5");
  fs::copy_file(PD_PLANTED_TEXT_LIBRARY, dir / "libpdcore-text.so.5");
  const fs::path link = dir / "bin" / "pdtextload";
  fs::create_symlink(program, link);
  const fs::path marker = dir / "planted-library-was-loaded";
  std::vector<std::string> command = {"env", "PD_PLANTED_MARKER=" + marker.string()};
  for (const std::string& part : c.Command(program, link, dir.Path())) command.push_back(part);
  const testsupport::ToolResult r = testsupport::RunTool(command);
  EXPECT_FALSE(fs::exists(marker)) << c.Name;
  ASSERT_EQ(r.ExitCode, 0) << c.Name << ": " << r.Output;
  const std::string prefix = "text services: ";
  ASSERT_EQ(r.Output.rfind(prefix, 0), 0u) << r.Output;
  std::string loaded = r.Output.substr(prefix.size());
  loaded.erase(loaded.find_last_not_of("\r\n") + 1);
  EXPECT_EQ(fs::canonical(loaded), fs::canonical(PD_REAL_TEXT_LIBRARY)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextServicesLoadTest,
    ::testing::Values(
        TStartCase{"started as it is",
                   [](const fs::path& AProgram, const fs::path&, const fs::path&) {
                     return std::vector<std::string>{AProgram.string()};
                   }},
        TStartCase{"started through a link in a planted folder",
                   [](const fs::path&, const fs::path& ALink, const fs::path&) {
                     return std::vector<std::string>{ALink.string()};
                   }},
        TStartCase{"started under a planted name (exec -a)",
                   [](const fs::path& AProgram, const fs::path& ALink, const fs::path&) {
                     return std::vector<std::string>{"bash", "-c", "exec -a \"$0\" \"$1\"", ALink.string(),
                                                     AProgram.string()};
                   }},
        TStartCase{"with the planted folder as the current folder and on the library path",
                   [](const fs::path& AProgram, const fs::path&, const fs::path& AFolder) {
                     return std::vector<std::string>{"bash", "-c", "cd \"$0\" && LD_LIBRARY_PATH=.:\"$0/lib\" exec \"$1\"",
                                                     AFolder.string(), AProgram.string()};
                   }}),
    testsupport::TNamedCase());

}  // namespace
