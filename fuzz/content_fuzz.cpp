// libFuzzer target: any bytes as the content of a page, split into two content streams
// at a position the first byte chooses, over resources of every kind the operators
// name (colour spaces with functions of each type, a form that draws itself, an image,
// graphics states with a soft mask, a pattern and a shading), displayed into the
// command-log device at a rotation the second byte chooses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "fuzz/FuzzDocument.h"
// The device of the tests, compiled in: the fuzz build has no test libraries.
#include "tests/support/CommandLogDevice.cpp"

using namespace pdcore;

namespace {

using fuzzdoc::Stream;

constexpr size_t kMaxInput = 1 << 18;

std::string Document(const std::string& AFirst, const std::string& ASecond, int ARotate) {
  const std::string calculator = "{ dup 0.5 mul exch 1 exch sub }";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /CropBox [10 20 290 380] /Rotate " +
          std::to_string(ARotate) + " /Resources 5 0 R /Contents [4 0 R 6 0 R] >>",
      Stream("", AFirst),
      "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF0000 00FF00>] /CS1 [/Separation /S /DeviceRGB 7 0 R] "
      "/CS2 [/DeviceN [/A /B] /DeviceGray 8 0 R] /CS3 [/ICCBased 9 0 R] /CS4 [/Pattern /DeviceRGB] >> "
      "/XObject << /Fm1 10 0 R /Im1 11 0 R >> /ExtGState << /G0 << /ca 0.5 /CA 0.25 >> "
      "/G1 << /SMask << /S /Luminosity /G 10 0 R >> >> >> /Pattern << /P0 12 0 R >> "
      "/Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function 13 0 R >> >> "
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
      Stream("", ASecond),
      Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]", calculator),
      Stream("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8", "\x00\x40\x80\xFF"),
      Stream("/N 3", "profile"),
      Stream("/Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 5 5] /Resources 5 0 R", "0 0 m 10 10 l S /Fm1 Do"),
      Stream("/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x10\x20"),
      Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>",
             "0 0 2 2 re f"),
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [14 0 R 14 0 R] >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1.5 >>",
  };
  return fuzzdoc::Document(objects);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 2 || ASize > kMaxInput) return 0;
  const std::string content(reinterpret_cast<const char*>(AData + 2), ASize - 2);
  const size_t split = content.empty() ? 0 : AData[0] % (content.size() + 1);
  const std::string pdf = Document(content.substr(0, split), content.substr(split), 90 * (AData[1] % 4));
  fuzzdoc::LoadAndRun(pdf, [](TkxPDDocument& ADoc) {
    testsupport::TCommandLogDevice device;
    ADoc.DisplayPage(&device, 1, 72, 72, 0, false, true, false, false);
    if (device.Calls.empty() || device.Calls.back().Name != "EndPage") __builtin_trap();
  });
  return 0;
}
