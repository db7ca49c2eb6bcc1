// The compiled-in font tables are the generator's output from the installed Debian package
// data: a fresh run of scripts/gen_font_tables.py writes the committed files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(PDFontTables, AreTheGeneratorsOutput) {
  for (const char* folder : {"/usr/share/poppler/cMap", "/usr/share/fonts/type1/urw-base35"})
    if (!fs::is_directory(folder)) PD_SKIP_OR_FAIL(std::string(folder) + " is missing");
  PD_SKIP_WITHOUT_TOOL("python3");
  testsupport::TempDir dir;
  const auto result = testsupport::RunTool(
      {"python3", (testsupport::SourceDir() / "scripts/gen_font_tables.py").string(), dir.Path().string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  for (const char* file : {"PDEncodingData.cpp", "PDAdobeGlyphListData.cpp", "PDBuiltInFontWidthsData.cpp",
                           "PDPredefinedCMapData.cpp"}) {
    const std::string fresh = testsupport::ReadFile(dir / file);
    ASSERT_FALSE(fresh.empty()) << file;
    EXPECT_TRUE(fresh == testsupport::ReadFile(testsupport::SourceDir() / "engine/fonts" / file))
        << file << " differs from the generator's output: run scripts/gen_font_tables.py";
  }
}
