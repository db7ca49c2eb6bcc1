#pragma once
// Shared helpers of the watermark, text-out and flattening tests: pages of three kinds
// (plain, turned, crop-shifted), the words pdftotext -bbox finds on the page as shown,
// the fonts pdffonts lists, and the pixels pdftoppm renders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace marktest {

namespace fs = std::filesystem;

// Page 1 plain US Letter, page 2 the same turned by 90 degrees, page 3 with a crop box
// shifted away from the media box's corner: 50 to 562 wide, 100 to 700 high.
inline constexpr double kCropLeft = 50, kCropBottom = 100, kCropRight = 562, kCropTop = 700;
inline std::string ThreeKindsPdf() {
  std::map<uint32_t, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
  objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 >>";
  objects[5] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [50 100 562 700] >>";
  return pagetest::BuildNumberedPdf(objects);
}

// Objects 1 to 3 of a one-page file: the catalog, the page tree and a US Letter page
// whose resources name the fonts AFonts ("/F1 4 0 R") and whose content is AContents.
inline std::map<uint32_t, std::string> OnePageObjects(const std::string& AFonts, uint32_t AContents) {
  std::map<uint32_t, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + AFonts +
               " >> >> /Contents " + std::to_string(AContents) + " 0 R >>";
  return objects;
}

// Width and height of each page of ThreeKindsPdf as shown.
struct TShownSize {
  double Width, Height;
};
inline const TShownSize kShownSizes[] = {{612, 792}, {792, 612}, {512, 600}};

struct TWord {
  std::string Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  double XMid() const { return (XMin + XMax) / 2; }
  double YMid() const { return (YMin + YMax) / 2; }
};

inline std::string Unescape(std::string AText) {
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = AText.find(from)) != std::string::npos;) AText.replace(at, from.size(), to);
  return AText;
}

// The words of page APage as pdftotext -bbox -cropbox reports them: points from the
// shown page's top-left corner.
inline std::vector<TWord> Words(const fs::path& APdf, int APage) {
  testsupport::TempDir dir;
  const fs::path html = dir / "bbox.html";
  const testsupport::ToolResult r = testsupport::RunTool({"pdftotext", "-bbox", "-cropbox", "-f", std::to_string(APage),
                                                          "-l", std::to_string(APage), APdf.string(), html.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<TWord> words;
  const std::string text = testsupport::ReadFile(html);
  const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back(
        {Unescape((*it)[5]), std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

// The first word of that text; a word with empty text when there is none.
inline TWord FindWord(const std::vector<TWord>& AWords, const std::string& AText) {
  for (const TWord& w : AWords)
    if (w.Text == AText) return w;
  return {};
}

// pdffonts: one row per font of the file.
struct TFontRow {
  std::string Name, Type;
  bool Embedded = false;
};
inline std::vector<TFontRow> Fonts(const fs::path& APdf) {
  const testsupport::ToolResult r = testsupport::RunTool({"pdffonts", APdf.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<TFontRow> fonts;
  std::istringstream lines(r.Output);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (++n <= 2 || line.empty()) continue;
    std::istringstream fields(line);
    std::vector<std::string> all;
    for (std::string word; fields >> word;) all.push_back(word);
    // From the right: emb sub uni object ID.
    if (all.size() < 7) continue;
    fonts.push_back({all[0], all[1], all[all.size() - 5] == "yes"});
  }
  return fonts;
}

inline std::string Describe(const std::vector<TFontRow>& AFonts) {
  std::string text;
  for (const TFontRow& f : AFonts) text += f.Name + " " + f.Type + (f.Embedded ? " emb\n" : "\n");
  return text;
}

// One page rendered by pdftoppm at 72 dpi (a pixel per point).
struct TPixels {
  int Width = 0, Height = 0;
  std::string Data;  // RGB
  struct TRgb {
    int R, G, B;
  };
  TRgb At(int AX, int AY) const {
    const size_t i = (static_cast<size_t>(AY) * Width + AX) * 3;
    return {static_cast<uint8_t>(Data[i]), static_cast<uint8_t>(Data[i + 1]), static_cast<uint8_t>(Data[i + 2])};
  }
};
inline TPixels Render(const fs::path& APdf, int APage) {
  testsupport::TempDir dir;
  const fs::path root = dir / "page";
  const testsupport::ToolResult r =
      testsupport::RunTool({"pdftoppm", "-r", "72", "-cropbox", "-singlefile", "-f", std::to_string(APage), "-l",
                            std::to_string(APage), APdf.string(), root.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  TPixels pixels;
  const std::string ppm = testsupport::ReadFile(root.string() + ".ppm");
  std::istringstream header(ppm);
  std::string magic;
  int maxValue = 0;
  header >> magic >> pixels.Width >> pixels.Height >> maxValue;
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  EXPECT_EQ(magic, "P6");
  pixels.Data = ppm.substr(start);
  EXPECT_EQ(pixels.Data.size(), static_cast<size_t>(pixels.Width) * pixels.Height * 3);
  return pixels;
}

inline bool Near(const TPixels::TRgb& A, int AR, int AG, int AB, int ATolerance = 3) {
  return std::abs(A.R - AR) <= ATolerance && std::abs(A.G - AG) <= ATolerance && std::abs(A.B - AB) <= ATolerance;
}

// A loaded document over a copy of AData written into ADir.
inline fs::path WriteFile(const testsupport::TempDir& ADir, const std::string& AName, const std::string& AData) {
  const fs::path path = ADir / AName;
  testsupport::WriteFile(path, AData);
  return path;
}

// A test over a loaded copy of a generated file, saved in full on request.
class TLoadedTest : public ::testing::Test {
protected:
  void Load(const std::string& AData) {
    Source = WriteFile(Dir, "source.pdf", AData);
    ASSERT_TRUE(Doc.LoadFromFile(Source.u16string(), u""));
  }
  fs::path Save(const std::string& AName) {
    const fs::path out = Dir / AName;
    Doc.SaveToFile(out.u16string(), false, false);
    return out;
  }
  testsupport::TempDir Dir;
  fs::path Source;
  pdcomps::TkxPDFDocument Doc;
};

}  // namespace marktest
