// libFuzzer target: any bytes as the content of a small page, rendered by the render
// device into a bitmap at a low resolution the first byte chooses, turned by the
// second, straight or through the recorded picture (the third). The resources are what
// costs a renderer time and memory: tiling patterns with tiny steps and nested cells,
// axial and radial shadings, a soft mask whose group draws a form, masked images.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/render/PDDocumentRender.h"
#include "fuzz/FuzzDocument.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

using namespace pdcore;

namespace {

using fuzzdoc::Stream;

constexpr size_t kMaxInput = 1 << 16;

std::string Document(const std::string& AContent, int ARotate) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /CropBox [10 20 190 280] /Rotate " +
          std::to_string(ARotate) + " /Resources 5 0 R /Contents 4 0 R >>",
      Stream("", AContent),
      "<< /XObject << /Fm1 6 0 R /Im1 7 0 R >> /ExtGState << /G0 << /ca 0.5 /CA 0.25 >> "
      "/G1 << /SMask << /S /Luminosity /G 6 0 R >> >> >> /Pattern << /P0 9 0 R /P1 10 0 R /P2 11 0 R >> "
      "/ColorSpace << /CS0 [/Pattern /DeviceGray] >> "
      "/Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 30] /Extend [true false] "
      "/Function 12 0 R >> /Sh1 << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 60 60 80] "
      "/Extend [false true] /Function 12 0 R >> >> >>",
      Stream("/Subtype /Form /BBox [0 0 80 80] /Matrix [1 0 0 1 5 5] /Resources 5 0 R",
             "1 g 0 0 50 50 re f /P0 cs /P0 scn 10 10 60 60 re f /Fm1 Do"),
      Stream("/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 8 0 R",
             std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 12)),
      Stream("/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string("\x00\x80\xC0\xFF", 4)),
      Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 0.01 0.01] /XStep 0.01 /YStep 0.01 "
             "/Resources << >>",
             "0 0 0.005 0.005 re f"),
      Stream("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 12 /YStep 12 "
             "/Resources 5 0 R",
             "0 0 m 10 5 l 0 10 l f /P1 cs /P1 scn 0 0 5 5 re f"),
      "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function 12 0 R >> "
      "/Matrix [100 0 0 100 0 0] >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>",
  };
  return fuzzdoc::Document(objects);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 3 || ASize > kMaxInput) return 0;
  const double dpi = 9 + AData[0] % 64;
  const std::string pdf = Document(std::string(reinterpret_cast<const char*>(AData + 3), ASize - 3), 90 * (AData[1] % 4));
  rtl::TMemoryStream input;
  input.Write(pdf.data(), static_cast<int64_t>(pdf.size()));
  input.SetPosition(0);
  TkxPDDocument doc;
  try {
    doc.LoadDocument(&input, false, false);
    if (AData[2] & 1) {
      rtl::TMemoryStream picture;
      RenderToMetafile(doc, picture, 1, 0, 0, dpi, dpi, 0, true, false, false);
    } else {
      QImage page;
      RenderToBitmap(doc, page, 1, dpi, dpi, 0, true, false, false);
      if (page.isNull()) __builtin_trap();
    }
  } catch (const rtl::Exception& e) {
    fuzzdoc::Tolerate(e);
  }
  return 0;
}
