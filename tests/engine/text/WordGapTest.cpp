// Word spaces from the gaps between glyphs, on one page of cases: font sizes 8, 10, 12
// and 24 in a standard font (Times-Roman), an embedded TrueType font and an embedded
// Type 1 font; gaps made by TJ offsets and by per-word Td. A gap from 0.15 em up is a
// space, one of 0.10 em or a kerning step is none. pdtext extracts the page twice: with
// the machine's fontconfig and with a configuration that holds only DejaVu, so that the
// installed fonts (which stand in for the standard font) cannot change the result.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/engine/text/TextTestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace texttest;

const std::string kType1File = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr uint32_t kTimes = kFirstFreeObject;
constexpr uint32_t kType1 = kFirstFreeObject + 1;
// The embedded Type 1 font's widths: a space of 278, every other character 556.
constexpr double kType1Space = 278, kType1Char = 556;

struct TFont {
  const char* Resource;
  // The advance of "Hello" in thousandths of the font size.
  double HelloWidth;
};

std::string Type1Widths() {
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += std::to_string(static_cast<int>(c == 32 ? kType1Space : kType1Char)) + " ";
  return widths;
}

struct TLine {
  std::string Content;
  std::string Expected;
};

// Every case as one line of its own, from the top of the page down; AHeight gets the
// depth of the last baseline.
std::vector<TLine> Lines(const std::vector<TFont>& AFonts, double& AHeight) {
  std::vector<TLine> lines;
  double& y = AHeight;
  y = 0;
  const auto add = [&](const std::string& AFont, int ASize, const std::string& AShow, const std::string& AExpected) {
    y += 2.0 * ASize;
    std::ostringstream content;
    content << "BT /" << AFont << ' ' << ASize << " Tf 20 " << -y << " Td " << AShow << " ET\n";
    lines.push_back({content.str(), AExpected});
  };
  for (const TFont& font : AFonts)
    for (int size : {8, 10, 12, 24}) {
      for (int offset : {100, 150, 200, 250, 350, 500})
        add(font.Resource, size, "[(Hello) -" + std::to_string(offset) + " (World)] TJ",
            offset >= 150 ? "Hello World" : "HelloWorld");
      for (double gap : {0.10, 0.15, 0.20, 0.25, 0.35, 0.50}) {
        std::ostringstream show;
        show << "(Hello) Tj " << (font.HelloWidth / 1000 + gap) * size << " 0 Td (World) Tj";
        add(font.Resource, size, show.str(), gap >= 0.15 ? "Hello World" : "HelloWorld");
      }
      // Kerning: a step of a few thousandths either way, and an overlap.
      add(font.Resource, size, "[(W) 80 (orld) -30 (s)] TJ", "Worlds");
      add(font.Resource, size, "[(Hel) 400 (lo)] TJ", "Hello");
    }
  return lines;
}

std::string Page(const std::vector<TLine>& ALines, double AHeight) {
  std::string content = "1 0 0 1 0 " + std::to_string(AHeight) + " cm\n";
  for (const TLine& line : ALines) content += line.Content;
  std::map<uint32_t, std::string> objects = FontObjects();
  objects[kTimes] = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>";
  objects[kType1] = "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+NimbusSans-Regular /FirstChar 32 /LastChar 126 "
                    "/Widths [" + Type1Widths() + "] /FontDescriptor " + std::to_string(kType1 + 1) + " 0 R >>";
  const std::string bytes = testsupport::ReadFile(kType1File);
  objects[kType1 + 1] = "<< /Type /FontDescriptor /FontName /ABCDEF+NimbusSans-Regular /Flags 32 /FontBBox [-200 -300 "
                        "1000 1000] /ItalicAngle 0 /Ascent 729 /Descent -218 /CapHeight 729 /StemV 80 /FontFile " +
                        std::to_string(kType1 + 2) + " 0 R >>";
  objects[kType1 + 2] = pagetest::StreamObject(bytes, "/Length1 " + std::to_string(bytes.size()) + " /Length2 0 /Length3 0");
  return contenttest::OnePage({content},
                              "/Resources << /Font << /F 20 0 R /Times " + std::to_string(kTimes) + " 0 R /T1 " +
                                  std::to_string(kType1) + " 0 R >> >> /MediaBox [0 0 300 " +
                                  std::to_string(AHeight + 20) + "]",
                              objects);
}

std::vector<std::string> OutputLines(const std::string& AOutput) {
  std::vector<std::string> lines;
  std::istringstream in(AOutput);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '\f') line.erase(0, 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(WordGapTest, GapsFromAFifthOfAnEmOnAreSpacesOnEveryFontConfiguration) {
  if (!fs::exists(kFontFile)) PD_SKIP_OR_FAIL(kFontFile + " is not installed");
  if (!fs::exists(kType1File)) PD_SKIP_OR_FAIL(kType1File + " is not installed");
  const fs::path pdtext = testsupport::BuiltProgram("pdtext");
  if (pdtext.empty()) PD_SKIP_OR_FAIL("pdtext is not built");
  const std::vector<TFont> fonts = {{"Times", 2222}, {"F", TextWidth("Hello")}, {"T1", 5 * kType1Char}};
  double height = 0;
  const std::vector<TLine> lines = Lines(fonts, height);
  height += 20;
  testsupport::TempDir dir;
  const fs::path file = dir / "gaps.pdf";
  testsupport::WriteFile(file, Page(lines, height));
  // A configuration with DejaVu alone, and a cache of its own.
  const fs::path config = dir / "fonts.conf";
  testsupport::WriteFile(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                                 "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>" +
                                     (dir / "cache").string() + "</cachedir>\n</fontconfig>\n");
  for (const std::string& environment : {std::string(), "FONTCONFIG_FILE=" + config.string()}) {
    std::vector<std::string> command = {"env"};
    if (!environment.empty()) command.push_back(environment);
    command.insert(command.end(), {pdtext.string(), file.string()});
    const testsupport::ToolResult run = testsupport::RunTool(command);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::vector<std::string> got = OutputLines(run.Output);
    ASSERT_EQ(got.size(), lines.size()) << (environment.empty() ? "default" : environment) << "\n" << run.Output;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(got[i], lines[i].Expected) << (environment.empty() ? "default fontconfig" : environment) << ": "
                                           << lines[i].Content;
  }
}

}  // namespace
