// Character boxes of real files against MuPDF's structured text: on sampled pages of
// LaTeX manuals (upright text, media box at the origin, no page rotation, so that both
// measure from the same corner), the ink box pdtext --boxes gives a character lies
// within the quad MuPDF gives the same character within 1 pt. Big operators, accents
// placed by hand and glyphs whose ink reaches beyond their font's ascent or descent are
// the rest, so the share must reach kMinAgreement, not all.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/text/TextTestFiles.h"

using namespace texttest;

namespace {

namespace fs = std::filesystem;

constexpr double kMinAgreement = 0.97;
// Files taken from the package (every kFileStep-th), and their pages: the first, the
// middle one and the last.
constexpr size_t kFileStep = 12;

std::vector<TOurChar> ParseBoxes(const std::string& AOutput) {
  std::vector<TOurChar> chars;
  std::istringstream in(AOutput);
  for (std::string line; std::getline(in, line);) {
    unsigned code = 0;
    TOurChar c;
    if (std::sscanf(line.c_str(), "U+%X %lf %lf %lf %lf", &code, &c.Left, &c.Top, &c.Right, &c.Bottom) == 5) {
      c.Char = static_cast<char16_t>(code);
      chars.push_back(c);
    }
  }
  return chars;
}

int PageCount(const fs::path& AFile) {
  const testsupport::ToolResult info = testsupport::RunTool({"timeout", "60", "pdfinfo", AFile.string()});
  const size_t at = info.Output.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.Output.c_str() + at + 6);
}

TEST(RealFileBoxesTest, InkBoxesLieWithinMuPdfsQuads) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("pdfinfo");
  const fs::path pdtext = testsupport::BuiltProgram("pdtext");
  if (pdtext.empty()) PD_SKIP_OR_FAIL("pdtext is not built");
  const std::vector<fs::path> files = testsupport::DocPackageFiles("texlive-latex-base-doc");
  if (files.empty()) PD_SKIP_OR_FAIL("texlive-latex-base-doc is missing");
  size_t checked = 0;
  double agreed = 0;
  std::string misses;
  for (size_t i = 0; i < files.size(); i += kFileStep) {
    const int count = PageCount(files[i]);
    for (int page : {1, (count + 1) / 2, count}) {
      if (page < 1) continue;
      const testsupport::ToolResult ours = testsupport::RunTool(testsupport::BoundedChildCommand(
          {}, "120", 4096, 3072,
          {pdtext.string(), files[i].string(), "--first", std::to_string(page), "--last", std::to_string(page),
           "--boxes"}));
      ASSERT_EQ(ours.ExitCode, 0) << files[i] << " page " << page << ": " << ours.Output.substr(0, 2000);
      const testsupport::ToolResult stext = testsupport::MuPdfStext(files[i], page);
      if (stext.Output.find("</document>") == std::string::npos) continue;
      std::string pageMisses;
      size_t pageChecked = 0;
      const double share = BoxAgreement(ParseBoxes(ours.Output), testsupport::CharsOfStext(stext.Output), pageMisses,
                                        kBoxTolerance, &pageChecked);
      checked += pageChecked;
      agreed += share * static_cast<double>(pageChecked);
      if (!pageMisses.empty() && misses.size() < 3000)
        misses += files[i].filename().string() + " page " + std::to_string(page) + ": " + pageMisses + "\n";
    }
  }
  ASSERT_GT(checked, 0u);
  const double share = agreed / static_cast<double>(checked);
  std::printf("%zu characters, %.4f within 1 pt of MuPDF's quads\n", checked, share);
  EXPECT_GE(share, kMinAgreement) << misses;
}

}  // namespace
