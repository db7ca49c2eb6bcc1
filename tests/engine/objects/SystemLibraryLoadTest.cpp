// libcrypto and FreeType load on their first call: a plain file is loaded, walked and
// saved without them (the driver run as a child, its dynamic loader reporting every
// library it loads), encrypted files still open and save, and a font program loads
// FreeType in the process that opens it. A program that links the engine copies none of
// its tables at start-up (a copy relocation pages in the whole table twice).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "tests/engine/objects/RoundTripSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::RunTool;

namespace {

const char* const kCryptoLibrary = "libcrypto.so";
const char* const kFontLibrary = "libfreetype.so";

struct TLoadCase {
  std::string Name;
  // qpdf's encryption of the sample (its arguments after --encrypt), none for the plain file.
  std::vector<std::string> Encryption;
  // The driver's arguments after the input.
  std::vector<std::string> Arguments;
  bool LoadsCrypto;
};

// The driver's output with its dynamic loader's report of the libraries it loads.
testsupport::ToolResult RunDriverReportingLibraries(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"env", "LD_DEBUG=files", "timeout", "-s", "KILL", "60",
                                   roundtrip::DriverPath().string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return RunTool(args);
}

class SystemLibraryLoad : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(SystemLibraryLoad, DriverLoadsCryptoOnlyForEncryptedFilesAndNeverFreeType) {
  const TLoadCase& c = GetParam();
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  fs::path input = testsupport::SourceDir() / "samples/sample.pdf";
  if (!c.Encryption.empty()) {
    const fs::path encrypted = dir.Path() / "encrypted.pdf";
    std::vector<std::string> qpdf = {"qpdf", "--allow-weak-crypto", "--encrypt"};
    qpdf.insert(qpdf.end(), c.Encryption.begin(), c.Encryption.end());
    qpdf.insert(qpdf.end(), {"--", input.string(), encrypted.string()});
    const auto made = RunTool(qpdf);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    input = encrypted;
  }
  const fs::path output = dir.Path() / "saved.pdf";
  std::vector<std::string> args = {input.string()};
  args.insert(args.end(), c.Arguments.begin(), c.Arguments.end());
  args.insert(args.end(), {"--full", output.string()});
  const auto run = RunDriverReportingLibraries(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("pages 2"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find(kCryptoLibrary) != std::string::npos, c.LoadsCrypto) << run.Output;
  EXPECT_EQ(run.Output.find(kFontLibrary), std::string::npos) << run.Output;
  // The save opens in qpdf, with the user password where it is encrypted.
  const auto check = RunTool({"qpdf", "--password=user", "--check", output.string()});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(RunTool({"qpdf", "--show-encryption", output.string()}).Output.find("not encrypted") == std::string::npos,
            c.LoadsCrypto);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SystemLibraryLoad,
    ::testing::Values(TLoadCase{"plain file", {}, {}, false},
                      TLoadCase{"AES-128 file", {"user", "owner", "128", "--use-aes=y"}, {"--password", "user"}, true},
                      TLoadCase{"RC4-128 file",
                                {"user", "owner", "128", "--use-aes=n"},
                                {"--password", "user"},
                                true},
                      TLoadCase{"plain file saved with AES-128",
                                {},
                                {"--encrypt", "aes-128", "--user-password", "user", "--owner-password", "owner"},
                                true}),
    testsupport::TNamedCase{});

TEST(SystemLibraryLoadTest, TheDriverCopiesNoEngineTableAtStartUp) {
  ASSERT_FALSE(roundtrip::DriverPath().empty()) << "pdroundtrip is not built";
#ifndef __x86_64__
  GTEST_SKIP() << "the check reads x86-64 relocations";
#endif
  PD_SKIP_WITHOUT_TOOL("readelf");
  const std::string driver = roundtrip::DriverPath().string();
  // Symbol names (as readelf shows them) and sizes of the program's dynamic symbols.
  std::istringstream symbols(RunTool({"readelf", "--dyn-syms", "-W", driver}).Output);
  std::map<std::string, unsigned long> sizes;
  for (std::string line; std::getline(symbols, line);) {
    std::istringstream fields(line);
    std::string number, value, size, type, bind, visibility, index, name;
    if (fields >> number >> value >> size >> type >> bind >> visibility >> index >> name && type == "OBJECT")
      sizes[name] = std::stoul(size, nullptr, 0);
  }
  std::istringstream relocations(RunTool({"readelf", "-r", "-W", driver}).Output);
  int copies = 0;
  for (std::string line; std::getline(relocations, line);) {
    if (line.find("R_X86_64_COPY") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string offset, info, type, value, name;
    fields >> offset >> info >> type >> value >> name;
    ++copies;
    ASSERT_TRUE(sizes.count(name)) << line;
    EXPECT_LE(sizes[name], 64u) << name << " is copied into the program at every start";
  }
  EXPECT_GT(copies, 0) << "no copy relocation read: the check would pass on anything";
}

bool Mapped(const std::string& ALibrary) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(ALibrary) != std::string::npos;
}

TEST(SystemLibraryLoadTest, AFontProgramLoadsFreeTypeInTheProcessThatOpensIt) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(font)) PD_SKIP_OR_FAIL(font + " is not installed");
  EXPECT_FALSE(Mapped(kFontLibrary));
  const auto face = fonts::TFontFace::Load(font);
  ASSERT_TRUE(face);
  EXPECT_GT(face->Metrics().NumGlyphs, 1000);
  if (testsupport::OracleAvailable("fc-scan"))
    EXPECT_EQ(face->PostScriptName(), RunTool({"fc-scan", "--format", "%{postscriptname}", font}).Output);
  EXPECT_TRUE(Mapped(kFontLibrary));
}

}  // namespace
