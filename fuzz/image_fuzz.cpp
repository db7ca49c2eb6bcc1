// libFuzzer target: image decoding. The input up to its first NUL byte is the image
// dictionary's entries (text), the rest its data; a soft mask and a stencil mask over
// the same data are there to be named (/SMask 3 0 R, /Mask 4 0 R). The image is
// converted into a bitmap, a BMP file and a JPEG/PBM/BMP file, then drawn inline on a
// page with the same dictionary. The pixel bound is lowered so that huge declared sizes
// end at once; only the image error and the object layer's errors may come out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/PDExportDevice.h"
#include "engine/content/PDImage.h"
#include "engine/document/PDDocument.h"
#include "engine/objects/PDBaseDoc.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "fuzz/FuzzDocument.h"

using namespace pdcore;

namespace {

using fuzzdoc::Stream;

constexpr size_t kMaxInput = 1 << 16;
constexpr int64_t kFuzzMaxPixels = int64_t{1} << 20;

std::string Document(const std::string& AEntries, const std::string& AData) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
      Stream("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /Matte [0.5 0.5 0.5]", AData),
      Stream("/Width 5 /Height 3 /ImageMask true", AData),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R /Resources << /XObject << /Im 7 0 R >> "
      "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >> >>",
      Stream("", "q 10 0 0 10 0 0 cm /Im Do BI " + AEntries + " ID " + AData + " EI Q"),
      Stream("/Type /XObject /Subtype /Image " + AEntries, AData),
  };
  return fuzzdoc::Document(objects);
}

// Converts every image it is given in every way.
class TConvertingDevice : public TkxPDExportDevice {
public:
  void DrawImage(TkxPDState* AState, TkxPDImage* AImage) override { Convert(*AImage); }
  static void Convert(TkxPDImage& AImage) {
    try {
      TkxBitmap bitmap;
      AImage.SaveToBitmap(bitmap);
      rtl::TMemoryStream bmp;
      AImage.SaveToStream(bmp);
      rtl::TMemoryStream file;
      TkxOutFormat format = ofBMP;
      AImage.SaveToStream(file, true, format);
    } catch (const rtl::Exception& e) {
      fuzzdoc::Tolerate(e);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > kMaxInput) return 0;
  TkxPDImage::SetMaxPixels(kFuzzMaxPixels);
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  const size_t split = input.find('\0');
  const std::string entries = split == std::string::npos ? input : input.substr(0, split);
  const std::string data = split == std::string::npos ? std::string() : input.substr(split + 1);
  const std::string pdf = Document(entries, data);
  fuzzdoc::LoadAndRun(pdf, [](TkxPDDocument& ADoc) {
    TkxPDImage image(&ADoc, nullptr, ADoc.GetBaseDoc()->GetObject(7));
    TConvertingDevice::Convert(image);
    TConvertingDevice device;
    ADoc.DisplayPage(&device, 1, 72, 72, 0, false, true, false, false);
  });
  return 0;
}
