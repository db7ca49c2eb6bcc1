// Images written as files: PBM for one-bit gray images, BMP with alpha, 8-bit gray and
// 24-bit BMP, the stored data of JPEG images; each read back by Pillow, an independent
// reader, with the right size and pixels.
#include <gtest/gtest.h>

#include "engine/content/PDImage.h"
#include "engine/objects/PDStream.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/content/ScannedFiles.h"

using namespace pdcore;
using contenttest::TObjectFile;

namespace {

// Copies the whole buffer by its size, wherever the stream position stands. This matters because
// one SaveToStream overload leaves the position at 0 and the other at the end.
std::string Written(rtl::TMemoryStream& AStream) {
  return std::string(reinterpret_cast<const char*>(AStream.GetMemory()), static_cast<size_t>(AStream.GetSize()));
}

// Pillow's reading of the file AData: "mode width height" and the pixels as RGBA.
struct TPillow {
  // The mode is the one Pillow found in the file, taken before the conversion to RGBA.
  std::string Header;
  // Four bytes per pixel, top row first, so a 7 by 5 picture gives 140 bytes.
  std::string Rgba;
};
// The file name has no extension, so Pillow must recognise the format from the content. The script
// flushes its text output before it writes to the binary buffer; without that the pixels could
// come out ahead of the header line.
TPillow ReadWithPillow(const std::string& APython, const testsupport::TempDir& ADir, const std::string& AData) {
  testsupport::WriteFile(ADir / "picture", AData);
  const testsupport::ToolResult r = testsupport::RunTool(
      {APython, "-c",
       "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
       "sys.stdout.write('%s %d %d\\n' % (im.mode, im.width, im.height))\nsys.stdout.flush()\n"
       "sys.stdout.buffer.write(im.convert('RGBA').tobytes())",
       (ADir / "picture").string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output.substr(0, 400);
  // Only the first newline separates header from pixels, as pixel bytes may themselves be 0x0A.
  const size_t eol = r.Output.find('\n');
  // Without this return, npos + 1 would wrap to 0 and the whole output would pass as pixels.
  if (eol == std::string::npos) return {};
  return {r.Output.substr(0, eol), r.Output.substr(eol + 1)};
}

// Our bitmap as RGBA bytes.
std::string Rgba(const TkxBitmap& ABitmap) {
  std::string out;
  // Pixels are stored as blue, green, red, alpha, so bytes 2 and 0 change places: 10 20 30 FF
  // becomes 30 20 10 FF.
  for (size_t i = 0; i < ABitmap.GetPixels().size(); i += 4) {
    const uint8_t* p = &ABitmap.GetPixels()[i];
    out += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]), static_cast<char>(p[3])};
  }
  return out;
}

// File owns the document that the images point to, so keep this object alive while they are in
// use.
struct TImageObjects {
  explicit TImageObjects(std::map<uint32_t, std::string> AObjects) : File(AObjects) {}
  // Each call builds a new image over the same object, which lets a test take expected pixels from
  // one that has not been saved before.
  TkxPDImage Image(uint32_t ANumber) { return TkxPDImage(&File.Doc(), nullptr, File.Object(ANumber)); }
  TObjectFile File;
};

}  // namespace

TEST(ImageFiles, OneBitGrayImagesArePbmFilesOfInvertedBytes) {
  const std::string data = imagetest::Gradient(10, 3, 1, 1);
  TObjectFile f({{20, pagetest::StreamObject(data, "/Width 10 /Height 3 /BitsPerComponent 1 /ColorSpace /DeviceGray")},
                 {21, pagetest::StreamObject(data, "/Width 10 /Height 3 /BitsPerComponent 1 /ColorSpace /DeviceGray "
                                                   "/Decode [1 0]")}});
  TkxPDImage image(&f.Doc(), nullptr, f.Object(20));
  rtl::TMemoryStream stream;
  // Starts as a value other than the expected one, so the check below shows that the call set it.
  TkxOutFormat format = ofBMP;
  image.SaveToStream(stream, false, format);
  EXPECT_EQ(format, ofPBM);
  EXPECT_EQ(stream.GetPosition(), 0);
  // PBM accepts any whitespace between header fields, here carriage returns, and exactly one such
  // byte before the raster.
  std::string expected = "P4\r10 3\r";
  // In DeviceGray a 0 bit is black, in PBM a 1 bit is. Whole bytes are flipped, so the 6 padding
  // bits that end each 10-pixel row are inverted too.
  for (char c : data) expected.push_back(static_cast<char>(~c));
  EXPECT_EQ(Written(stream), expected);
  // With /Decode [1 0] the stored bits already are PBM's.
  TkxPDImage decoded(&f.Doc(), nullptr, f.Object(21));
  rtl::TMemoryStream second;
  decoded.SaveToStream(second, false, format);
  EXPECT_EQ(Written(second), "P4\r10 3\r" + data);

  const std::string python = imagetest::PillowPython();
  // Placed after the byte comparisons, which need no Pillow and so run without it.
  if (python.empty()) PD_SKIP_OR_FAIL("Python with Pillow (python3-pil) is not installed");
  TkxBitmap bitmap;
  image.SaveToBitmap(bitmap);
  const TPillow pillow = ReadWithPillow(python, f.Dir(), Written(stream));
  EXPECT_EQ(pillow.Header, "1 10 3");
  EXPECT_EQ(pillow.Rgba, Rgba(bitmap));
}

TEST(ImageFiles, BmpFilesReadBackWithTheirAlphaAndPixels) {
  const std::string python = imagetest::PillowPython();
  if (python.empty()) PD_SKIP_OR_FAIL("Python with Pillow (python3-pil) is not installed");
  // The odd widths exercise BMP row padding to a multiple of four: 7 pixels of 24 bits take 21
  // bytes, padded to 24, and 9 gray bytes are padded to 12.
  TImageObjects f({{20, pagetest::StreamObject(imagetest::Gradient(7, 5, 3),
                                               "/Width 7 /Height 5 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                                               "/SMask 21 0 R")},
                   {21, pagetest::StreamObject(imagetest::Gradient(7, 5, 1),
                                               "/Width 7 /Height 5 /BitsPerComponent 8 /ColorSpace /DeviceGray")},
                   {22, pagetest::StreamObject(imagetest::Gradient(9, 4, 1, 1),
                                               "/Width 9 /Height 4 /BitsPerComponent 1 /ColorSpace /DeviceGray")}});
  const struct {
    uint32_t Object;
    // Chooses the overload: true for the one that reports a format, false for the one taking only
    // the stream.
    bool WithFormat;
    const char* Header;
  } cases[] = {
      {20, false, "RGBA 7 5"},  // 32 bits: the soft mask in the alpha
      {20, true, "RGB 7 5"},    // 24 bits: colours only
      {22, false, "L 9 4"},     // a one-bit gray image: 8-bit gray levels
  };
  for (const auto& c : cases) {
    TkxPDImage image = f.Image(c.Object);
    rtl::TMemoryStream stream;
    TkxOutFormat format = ofJPEG;
    TkxBitmap bitmap;
    if (c.WithFormat) {
      image.SaveToStream(stream, true, format);
      EXPECT_EQ(format, ofBMP);
      TkxPDImage plain = f.Image(c.Object);
      plain.SaveToBitmap(bitmap);
      // A 24-bit file carries no alpha and Pillow fills in 255 on conversion, so the soft mask's
      // values must be overwritten before comparing.
      for (size_t i = 3; i < bitmap.GetPixels().size(); i += 4) bitmap.GetPixels()[i] = 255;
    } else {
      image.SaveToStream(stream);
      EXPECT_EQ(stream.GetPosition(), stream.GetSize());
      image.SaveToBitmap(bitmap);
    }
    const TPillow pillow = ReadWithPillow(python, f.File.Dir(), Written(stream));
    EXPECT_EQ(pillow.Header, c.Header) << c.Object;
    EXPECT_EQ(pillow.Rgba, Rgba(bitmap)) << c.Header;
  }
}

TEST(ImageFiles, JpegImagesPassTheirStoredDataWhereItShowsThePicture) {
  const std::string python = imagetest::PillowPython();
  if (python.empty()) PD_SKIP_OR_FAIL("Python with Pillow (python3-pil) is not installed");
  testsupport::TempDir dir;
  // Each call overwrites p.jpg, so the bytes are read back before the next mode is written.
  auto jpeg = [&](const char* AMode) {
    testsupport::RunTool({python, "-c",
                          std::string("import sys\nfrom PIL import Image\nImage.new('") + AMode +
                              "', (16, 8), 90).save(sys.argv[1], quality=90)",
                          (dir / "p.jpg").string()});
    return testsupport::ReadFile(dir / "p.jpg");
  };
  const std::string rgb = jpeg("RGB");
  const std::string gray = jpeg("L");
  // FF D8 opens every JPEG file. Stopping here keeps a failed Pillow run from showing up as a
  // fault of the image code.
  ASSERT_EQ(rgb.rfind("\xFF\xD8", 0), 0u);
  TImageObjects f({{20, pagetest::StreamObject(rgb, "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                                                    "/Filter /DCTDecode")},
                   {21, pagetest::StreamObject(gray, "/Width 16 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                                                     "/Filter /DCTDecode")}});
  TkxPDImage colour = f.Image(20);
  EXPECT_EQ(colour.GetImageType(), stDCT);
  rtl::TMemoryStream stream;
  TkxOutFormat format = ofBMP;
  colour.SaveToStream(stream, true, format);
  EXPECT_EQ(format, ofJPEG);
  EXPECT_EQ(Written(stream), rgb);
  // The image still decodes afterwards.
  TkxBitmap bitmap;
  colour.SaveToBitmap(bitmap);
  EXPECT_EQ(bitmap.GetWidth(), 16);
  // Gray JPEG data, and RGB data of an inline image, become 24-bit bitmaps.
  for (bool asInline : {false, true}) {
    // Object 20 is the one passed through as JPEG above, so in the second round the inline flag
    // alone turns the result into a bitmap.
    TkxPDImage image = f.Image(asInline ? 20 : 21);
    image.SetIsInlineImage(asInline);
    rtl::TMemoryStream out;
    image.SaveToStream(out, true, format);
    EXPECT_EQ(format, ofBMP);
    // Only mode and size are compared; gray data too must read back as RGB.
    EXPECT_EQ(ReadWithPillow(python, dir, Written(out)).Header, "RGB 16 8");
  }
}
