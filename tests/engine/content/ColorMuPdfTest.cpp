// Fill colours against MuPDF: each case fills one band of a page; our fill colour
// through its colour space against the colour of MuPDF's rendering of the band (its
// trace gives colours in their own spaces only), and for the device spaces against the
// trace too. Within 2/255 per channel.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/engine/content/ContentTestSupport.h"

namespace {

struct TColorCase {
  const char* Name;
  std::string Space;     // the colour-space object, or empty for a device operator
  std::string Operator;  // the colour operator with its operands
};

constexpr int kBand = 20;
constexpr int kWidth = 100;
constexpr double kTolerance = 2.0 / 255;

std::string Calculator(const std::string& ADomain, const std::string& ARange, const std::string& AProgram) {
  return "<< /FunctionType 4 /Domain [" + ADomain + "] /Range [" + ARange + "] /Length " +
         std::to_string(AProgram.size()) + " >>\nstream\n" + AProgram + "\nendstream";
}

std::string Sampled(const std::string& AEntries, const std::string& ASamples) {
  return "<< /FunctionType 0 " + AEntries + " /Length " + std::to_string(ASamples.size()) + " >>\nstream\n" + ASamples +
         "\nendstream";
}

// The pixel at (AX, AY) of a binary PPM image, channels 0 to 1.
bool Pixel(const std::string& APpm, int AX, int AY, double (&ARGB)[3]) {
  std::istringstream in(APpm);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  if (magic != "P6" || AX >= width || AY >= height || depth != 255) return false;
  const size_t start = static_cast<size_t>(in.tellg()) + 1;
  const size_t at = start + 3 * (static_cast<size_t>(AY) * width + AX);
  if (at + 3 > APpm.size()) return false;
  for (int i = 0; i < 3; ++i) ARGB[i] = static_cast<uint8_t>(APpm[at + i]) / 255.0;
  return true;
}

}  // namespace

TEST(ColorMuPdfTest, FillColoursMatchMuPdfsRendering) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  // Functions: objects 40 on; spaces: objects 60 on. Every colorant has a name of its
  // own: MuPDF keeps the first definition of a colorant name for the page. MuPDF renders
  // with its spot simulation off (-O 0), which otherwise blends the full-tint colour
  // with white instead of running the tint transform.
  const std::map<uint32_t, std::string> functions = {
      {40, "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.4 0.9] /N 1 >>"},
      {41, "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.3] /N 2 >>"},
      {42, "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [40 0 R 43 0 R] >>"},
      {43, "<< /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.1] /C1 [0.1 0.8 0.1] /N 1 >>"},
      {44, Calculator("0 1", "0 1 0 1 0 1", "{ dup 0.5 mul exch dup dup mul exch 1 exch sub }")},
      {45, Sampled("/Domain [0 1] /Range [0 1 0 1 0 1] /Size [3] /BitsPerSample 8",
                   std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9))},
      // Two inputs over a 2 x 2 grid, interpolated over both.
      {46, Sampled("/Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Size [2 2] /BitsPerSample 8",
                   std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12))},
      {47, Calculator("0 1 0 1", "0 1 0 1 0 1", "{ 2 copy add 2 div 3 1 roll exch }")},
      {48, Calculator("0 1 0 1", "0 1", "{ add 2 div 1 exch sub }")},
  };
  const std::vector<TColorCase> cases = {
      {"gray", "", "0.25 g"},
      {"gray, white", "", "1 g"},
      {"RGB", "", "0.9 0.3 0.1 rg"},
      {"RGB, dark", "", "0.05 0.2 0.45 rg"},
      {"indexed, RGB base", "[/Indexed /DeviceRGB 2 <FF8000 2040C0 00FF80>]", "1 sc"},
      {"indexed, gray base", "[/Indexed /DeviceGray 3 <00408020>]", "2 scn"},
      {"separation, type 2 into RGB", "[/Separation /Spot1 /DeviceRGB 40 0 R]", "0.6 scn"},
      {"separation, type 2 into gray", "[/Separation /Spot2 /DeviceGray 41 0 R]", "0.5 scn"},
      {"separation, type 3 into RGB", "[/Separation /Spot3 /DeviceRGB 42 0 R]", "0.8 scn"},
      {"separation, type 4 into RGB", "[/Separation /Spot4 /DeviceRGB 44 0 R]", "0.7 scn"},
      {"separation, type 0 into RGB", "[/Separation /Spot5 /DeviceRGB 45 0 R]", "0.3 scn"},
      {"DeviceN, type 0 over two inputs", "[/DeviceN [/A1 /B1] /DeviceRGB 46 0 R]", "0.3 0.6 scn"},
      {"DeviceN, type 4 into RGB", "[/DeviceN [/A2 /B2] /DeviceRGB 47 0 R]", "0.2 0.9 scn"},
      {"DeviceN, type 4 into gray", "[/DeviceN [/A3 /B3] /DeviceGray 48 0 R]", "0.4 0.2 scn"},
      {"DeviceN, one colorant, type 2", "[/DeviceN [/A4] /DeviceRGB 40 0 R]", "0.35 scn"},
  };
  std::map<uint32_t, std::string> objects = functions;
  std::string content;
  std::string spaces;
  const int height = kBand * static_cast<int>(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const TColorCase& c = cases[i];
    content += "q ";
    if (!c.Space.empty()) {
      objects[60 + static_cast<uint32_t>(i)] = c.Space;
      spaces += "/CS" + std::to_string(i) + " " + std::to_string(60 + i) + " 0 R ";
      content += "/CS" + std::to_string(i) + " cs ";
    }
    content += c.Operator + " 0 " + std::to_string(height - kBand * static_cast<int>(i + 1)) + " " +
               std::to_string(kWidth) + " " + std::to_string(kBand) + " re f Q\n";
  }
  testsupport::TempDir dir;
  auto loaded = contenttest::LoadPdf(
      dir, "colours.pdf",
      contenttest::OnePage({content},
                           "/MediaBox [0 0 " + std::to_string(kWidth) + " " + std::to_string(height) +
                               "] /Resources << /ColorSpace << " + spaces + ">> >>",
                           objects));
  testsupport::TCommandLogDevice device;
  contenttest::Display(*loaded.Doc, device);
  const auto fills = device.Only({"Fill"});
  ASSERT_EQ(fills.size(), cases.size());

  const std::filesystem::path image = dir / "colours.ppm";
  const testsupport::ToolResult render = testsupport::RunTool(
      {"timeout", "60", "mutool", "draw", "-q", "-O", "0", "-A", "0", "-c", "rgb", "-r", "72", "-o", image.string(),
       loaded.File.string(), "1"});
  ASSERT_TRUE(std::filesystem::exists(image)) << render.Output;
  const std::string ppm = testsupport::ReadFile(image);
  const testsupport::ToolResult trace = testsupport::MuPdfTrace(loaded.File, 1);
  const auto traced = testsupport::ParseMuPdfTrace(trace.Output);
  std::vector<const testsupport::TTraceCall*> tracedFills;
  for (const auto& call : traced)
    if (call.Name == "fill_path") tracedFills.push_back(&call);
  ASSERT_EQ(tracedFills.size(), cases.size()) << trace.Output;

  for (size_t i = 0; i < cases.size(); ++i) {
    double theirs[3];
    ASSERT_TRUE(Pixel(ppm, kWidth / 2, kBand * static_cast<int>(i) + kBand / 2, theirs)) << cases[i].Name;
    const double ours[3] = {fills[i]->R, fills[i]->G, fills[i]->B};
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(ours[channel], theirs[channel], kTolerance) << cases[i].Name << " channel " << channel;
    // Device colours: the components as the trace reports them.
    if (cases[i].Space.empty()) {
      ASSERT_EQ(fills[i]->Color.size(), tracedFills[i]->Color.size()) << cases[i].Name;
      for (size_t k = 0; k < fills[i]->Color.size(); ++k)
        EXPECT_NEAR(fills[i]->Color[k], tracedFills[i]->Color[k], kTolerance) << cases[i].Name;
    }
  }
}
