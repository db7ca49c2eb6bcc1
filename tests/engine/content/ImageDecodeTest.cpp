// Image colour maps and the conversion of image samples: tables, decode arrays,
// palettes and tints; attributes with the inline abbreviations; 1 to 16-bit rows; data
// that ends early; bounds on the size; and the alpha of stencil, colour-key, stencil-
// masked and soft-masked images on small fixtures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/content/PDContentException.h"
#include "engine/content/PDImage.h"
#include "engine/content/PDImageColorMap.h"
#include "engine/content/PDImageStream.h"
#include "engine/content/PDState.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/content/ScannedFiles.h"

using namespace pdcore;
using contenttest::TObjectFile;

namespace {

// The image object 20 of a file with that dictionary and data (and further objects).
struct TImageFile {
  TImageFile(const std::string& ADict, const std::string& AData, std::map<uint32_t, std::string> AMore = {})
      : File([&] {
          AMore[20] = pagetest::StreamObject(AData, "/Type /XObject /Subtype /Image " + ADict);
          return TObjectFile(AMore);
        }()),
        Image(&File.Doc(), nullptr, File.Object(20)) {}
  TObjectFile File;
  TkxPDImage Image;
};

// Pixel (x, y) of a 32-bit bitmap as 0xAARRGGBB.
uint32_t Pixel(const TkxBitmap& ABitmap, int32_t X, int32_t Y) {
  const uint8_t* p = ABitmap.GetScanLine(Y) + 4 * X;
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
         p[0];
}

std::unique_ptr<TkxPDColorSpace> DeviceSpace(const char* AName) {
  TkxPDName name(AName);
  return TkxPDColorSpace::MakeColorSpace(&name, "");
}

std::string Raw(std::initializer_list<int> AValues) {
  std::string s;
  for (int v : AValues) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace

TEST(ImageColorMap, TablesDecodeArraysPalettesAndTints) {
  TObjectFile f({{20, "[0 1 0 1]"},
                 {21, "[1 0]"},
                 {22, "[/Indexed /DeviceRGB 9 <" + std::string(60, '0') + ">]"},
                 {23, "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                      "/C1 [0.5 0 1 0] /N 1 >>]"}});
  // 8-bit DeviceRGB without /Decode: 255 is one, 0 is zero.
  std::unique_ptr<TkxPDColorSpace> rgb = DeviceSpace("DeviceRGB");
  TkxPDImageColorMap rgbMap(8, nullptr, rgb.get());
  TkxRGB out;
  const uint8_t white[3] = {255, 255, 255};
  rgbMap.GetRGB(white, 0, out);
  EXPECT_EQ(out.R, kxColorOne);
  EXPECT_EQ(out.B, kxColorOne);
  EXPECT_TRUE(rgbMap.IsOk());
  // A /Decode of two pairs on a three-component space does not fit.
  EXPECT_FALSE(TkxPDImageColorMap(8, f.Object(20), rgb.get()).IsOk());
  // /Decode [1 0] inverts a one-bit gray image.
  std::unique_ptr<TkxPDColorSpace> gray = DeviceSpace("DeviceGray");
  TkxPDImageColorMap inverted(1, f.Object(21), gray.get());
  int32_t level = -1;
  const uint8_t samples[2] = {0, 1};
  inverted.GetGray(samples, 0, level);
  EXPECT_EQ(level, kxColorOne);
  inverted.GetGray(samples, 1, level);
  EXPECT_EQ(level, 0);
  // A 4-bit indexed image with hival 9: samples 10 to 15 show entry 9 (all black here
  // but entry 9, made white).
  TkxPDBaseObject* indexedArray = f.Object(22);
  std::unique_ptr<TkxPDColorSpace> indexed = TkxPDColorSpace::MakeColorSpace(indexedArray, "");
  ASSERT_NE(indexed, nullptr);
  TkxPDImageColorMap palette(4, nullptr, indexed.get());
  EXPECT_EQ(palette.GetInnerColorSpace()->GetMode(), csDeviceRGB);
  const uint8_t high[1] = {15};
  const uint8_t nine[1] = {9};
  TkxRGB a, b;
  palette.GetRGB(high, 0, a);
  palette.GetRGB(nine, 0, b);
  EXPECT_EQ(std::make_tuple(a.R, a.G, a.B), std::make_tuple(b.R, b.G, b.B));
  // A separation over CMYK: the tint transform's output lands in the tables.
  std::unique_ptr<TkxPDColorSpace> spot = TkxPDColorSpace::MakeColorSpace(f.Object(23), "");
  TkxPDImageColorMap tints(8, nullptr, spot.get());
  TkxCMYK cmyk;
  tints.GetCMYK(white, 0, cmyk);
  EXPECT_EQ(cmyk.C, kxColorOne / 2);
  EXPECT_EQ(cmyk.Y, kxColorOne);
  // Colour to byte.
  EXPECT_EQ(ColToByte(0x10000), 255);
  EXPECT_EQ(ColToByte(0x8000), 128);
  EXPECT_EQ(ColToByte(0), 0);
}

TEST(ImageDecode, AttributesWithFullKeysAndInlineAbbreviations) {
  TImageFile full("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0]", "abcdef");
  TImageFile shortKeys("/W 3 /H 2 /BPC 8 /CS /G /D [1 0]", "abcdef");
  for (TkxPDImage* image : {&full.Image, &shortKeys.Image}) {
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->GetBitsPerComponent(), 8);
    ASSERT_NE(image->GetColorSpace(), nullptr);
    EXPECT_EQ(image->GetColorSpace()->GetMode(), csDeviceGray);
    EXPECT_EQ(image->GetColorMap()->GetDecodeLow(0), 1);
    EXPECT_FALSE(image->GetImageMask());
    EXPECT_EQ(image->GetImageType(), stFile);
  }
  TImageFile odd("/Width /Wide /Height 1.5 /ImageMask true", "");
  EXPECT_EQ(odd.Image.GetWidth(), 0);
  EXPECT_EQ(odd.Image.GetHeight(), -1);
  EXPECT_EQ(odd.Image.GetBitsPerComponent(), 1);  // a stencil mask
  EXPECT_TRUE(odd.Image.GetImageMask());
  EXPECT_EQ(odd.Image.GetColorSpace(), nullptr);
  TImageFile missing("", "");
  EXPECT_EQ(missing.Image.GetWidth(), -1);
  EXPECT_EQ(missing.Image.GetBitsPerComponent(), -1);
  // Not a stream: nothing.
  TkxPDImage none(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.GetWidth(), -1);
  EXPECT_EQ(none.GetImageType(), stWeird);
  EXPECT_EQ(none.GetMask(), nullptr);
  EXPECT_EQ(none.GetSoftMask(), nullptr);
}

TEST(ImageDecode, RowsOfEveryDepthAndDataThatEndsEarly) {
  const struct {
    const char* Name;
    std::string Dict;
    std::string Data;
    std::vector<uint32_t> Row0, Row1;
  } cases[] = {
      // A 4-bit row of width 3 reads two bytes; the next row starts on the third.
      {"4 bits", "/Width 3 /Height 2 /BitsPerComponent 4 /ColorSpace /DeviceGray", Raw({0x0F, 0x80, 0xF0, 0x00}),
       {0xFF000000, 0xFFFFFFFF, 0xFF888888}, {0xFFFFFFFF, 0xFF000000, 0xFF000000}},
      {"2 bits", "/Width 3 /Height 2 /BitsPerComponent 2 /ColorSpace /DeviceGray", Raw({0x1B, 0xC0}),
       {0xFF000000, 0xFF555555, 0xFFAAAAAA}, {0xFFFFFFFF, 0xFF000000, 0xFF000000}},
      {"1 bit", "/Width 3 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray", Raw({0xA0, 0x40}),
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFFFFFFFF, 0xFF000000}},
      // 16 bits: the high byte, not the low one.
      {"16 bits", "/Width 3 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray",
       Raw({0x12, 0xFF, 0xAB, 0x00, 0xFF, 0xFF}), {0xFF121212, 0xFFABABAB, 0xFFFFFFFF}, {}},
      // The data ends inside the second row: the rest is sample 0.
      {"short", "/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB", Raw({255, 0, 0, 0, 255, 0, 0, 0, 255, 9}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF090000, 0xFF000000, 0xFF000000}},
      {"indexed", "/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>]",
       Raw({0, 1, 7}), {0xFFFF0000, 0xFF00FF00, 0xFF00FF00}, {}},
  };
  for (const auto& c : cases) {
    TImageFile f(c.Dict, c.Data);
    TkxBitmap bitmap;
    f.Image.SaveToBitmap(bitmap);
    ASSERT_EQ(bitmap.GetWidth(), 3) << c.Name;
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(Pixel(bitmap, x, 0), c.Row0[static_cast<size_t>(x)]) << c.Name << " x " << x;
      if (!c.Row1.empty()) EXPECT_EQ(Pixel(bitmap, x, 1), c.Row1[static_cast<size_t>(x)]) << c.Name << " x " << x;
    }
  }
}

TEST(ImageDecode, LabImagesFollowOurConversionFormulas) {
  // L a b samples through the default ranges, then XYZ, the fixed matrix and a square root.
  TImageFile f("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Lab << /WhitePoint [0.9505 1 1.089] "
               "/Range [-100 100 -100 100] >>]",
               Raw({255, 128, 128, 128, 200, 60}));
  TkxBitmap bitmap;
  f.Image.SaveToBitmap(bitmap);
  const double white[3] = {0.9505, 1, 1.089};
  const double m[3][3] = {{3.240449, -1.537136, -0.498531}, {-0.969265, 1.876011, 0.041556},
                          {0.055643, -0.204026, 1.057229}};
  const int samples[2][3] = {{255, 128, 128}, {128, 200, 60}};
  for (int px = 0; px < 2; ++px) {
    auto col = [](double v) { return std::trunc(v * 65536) / 65536; };
    const double l = col(samples[px][0] * 100.0 / 255), a = col(-100 + samples[px][1] * 200.0 / 255),
                 b = col(-100 + samples[px][2] * 200.0 / 255);
    auto fn = [](double t) { return t >= 6.0 / 29 ? t * t * t : 108.0 / 841 * (t - 4.0 / 29); };
    const double t1 = (l + 16) / 116;
    const double xyz[3] = {fn(t1 + a / 500) * white[0], fn(t1) * white[1], fn(t1 - b / 200) * white[2]};
    for (int c = 0; c < 3; ++c) {
      const double k = 1 / (m[c][0] * white[0] + m[c][1] * white[1] + m[c][2] * white[2]);
      double v = (m[c][0] * xyz[0] + m[c][1] * xyz[1] + m[c][2] * xyz[2]) * k;
      v = std::sqrt(std::clamp(v, 0.0, 1.0));
      const int expected = static_cast<int>((static_cast<int64_t>(v * 65536) * 255 + 0x8000) >> 16);
      const int ours = (Pixel(bitmap, px, 0) >> (16 - 8 * c)) & 0xFF;
      EXPECT_NEAR(ours, expected, 1) << "pixel " << px << " channel " << c;
    }
  }
}

TEST(ImageDecode, HugeDeclaredSizesEndAtOnceWithTheImageError) {
  const char* dicts[] = {
      "/Width 2000000000 /Height 2000000000 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
      "/Width 100000 /Height 100000 /BitsPerComponent 1 /ImageMask true",
      "/Width 20000000 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceCMYK",  // row beyond the bound
      "/Width 4 /Height 4 /BitsPerComponent 3 /ColorSpace /DeviceGray",          // no such depth
      "/Width -5 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceGray",
  };
  for (const char* dict : dicts) {
    TImageFile f(dict, "x");
    const auto start = std::chrono::steady_clock::now();
    TkxBitmap bitmap;
    EXPECT_THROW(f.Image.SaveToBitmap(bitmap), PDContentException::ExInvalidImage) << dict;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << dict;
  }
}

TEST(ImageMasks, StencilColourKeyStencilMaskedAndSoftMaskedAlpha) {
  TObjectFile page({});
  TkxPDState state(72, 72, 0, nullptr);
  TkxColor red{};
  red.Comps[0] = kxColorOne;
  state.SetFillColorSpace(DeviceSpace("DeviceRGB").release());
  state.SetFillCSOwned(true);
  state.SetFillColor(red);

  // A stencil mask: 0 samples are opaque fill colour, 1 samples transparent; /Decode
  // [1 0] swaps them.
  for (const char* decode : {"", "/Decode [1 0]"}) {
    TImageFile f(std::string("/Width 2 /Height 1 /ImageMask true ") + decode, Raw({0x40}));
    f.Image.SetState(&state);
    TkxBitmap bitmap;
    f.Image.SaveToBitmap(bitmap);
    const bool swapped = *decode != 0;
    EXPECT_EQ(Pixel(bitmap, 0, 0), swapped ? 0x00FFFFFFu : 0xFFFF0000u) << decode;
    EXPECT_EQ(Pixel(bitmap, 1, 0), swapped ? 0xFFFF0000u : 0x00FFFFFFu) << decode;
  }

  // Colour keys: transparent exactly where all three samples lie in 0 … 10; a mask
  // array of ten numbers keeps four pairs; the image reads as a mask afterwards.
  TImageFile keyed("/Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask [0 10 0 10 0 10 1 2 3 4]",
                   Raw({5, 10, 0, 5, 11, 0, 200, 200, 200}));
  EXPECT_EQ(keyed.Image.GetMask(), nullptr);
  EXPECT_TRUE(keyed.Image.GetHasColorKeyMask());
  EXPECT_EQ(keyed.Image.GetColorKeyRange().MaxRange[3], 2);  // the fifth pair is dropped
  EXPECT_FALSE(keyed.Image.GetImageMask());
  TkxBitmap bitmap;
  keyed.Image.SaveToBitmap(bitmap);
  EXPECT_EQ(Pixel(bitmap, 0, 0) >> 24, 0u);
  EXPECT_EQ(Pixel(bitmap, 1, 0) >> 24, 255u);
  EXPECT_EQ(Pixel(bitmap, 2, 0), 0xFFC8C8C8u);
  EXPECT_TRUE(keyed.Image.GetImageMask());
  // A second conversion gives the same picture.
  TkxBitmap again;
  keyed.Image.SaveToBitmap(again);
  EXPECT_EQ(again.GetPixels(), bitmap.GetPixels());

  // A stencil /Mask of half the size is stretched over the image: painted where 0.
  TImageFile masked("/Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /Mask 21 0 R",
                    std::string(8, '\x80'),
                    {{21, pagetest::StreamObject(Raw({0x40}), "/Width 2 /Height 1 /ImageMask true")}});
  masked.Image.SaveToBitmap(bitmap);
  EXPECT_EQ(Pixel(bitmap, 0, 1), 0xFF808080u);
  EXPECT_EQ(Pixel(bitmap, 1, 0), 0xFF808080u);
  EXPECT_EQ(Pixel(bitmap, 2, 0) >> 24, 0u);
  EXPECT_EQ(Pixel(bitmap, 3, 1) >> 24, 0u);

  // A soft mask with /Matte [0 0 0]: alpha 200 takes colour 64 back to 64 × 255 / 200
  // = 81.6, written 82; alpha 0 is fully transparent. Without /Matte the colours stay.
  for (const bool matte : {true, false}) {
    TImageFile soft("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /SMask 21 0 R",
                    Raw({64, 64}),
                    {{21, pagetest::StreamObject(Raw({200, 0}), std::string("/Width 2 /Height 1 /BitsPerComponent 8 "
                                                                              "/ColorSpace /DeviceGray ") +
                                                                      (matte ? "/Matte [0 0 0]" : ""))}});
    soft.Image.SaveToBitmap(bitmap);
    EXPECT_EQ(soft.Image.GetIsSMaskMatteColor(), matte);
    EXPECT_EQ(Pixel(bitmap, 0, 0), matte ? 0xC8525252u : 0xC8404040u);
    EXPECT_EQ(Pixel(bitmap, 1, 0) >> 24, 0u);
    // The soft mask's own data, byte by byte.
    TkxPDImage* mask = soft.Image.GetSoftMask();
    ASSERT_NE(mask, nullptr);
    mask->GetStream()->Reset();
    EXPECT_EQ(mask->GetAlphaComp(), 200);
    EXPECT_EQ(mask->GetAlphaComp(), 0);
    EXPECT_EQ(mask->GetAlphaComp(), -1);
  }
}

TEST(ImageStream, UnpacksRowsAndKeepsTheFullSixteenBitValues) {
  TImageFile f("/Width 2 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray", Raw({0x12, 0x34, 0xAB, 0xCD}));
  TkxPDImageStream samples(f.Image.GetStream()->GetStream(), 2, 1, 16);
  samples.Reset();
  const uint8_t* line = samples.GetLine();
  EXPECT_EQ(line[0], 0x12);
  EXPECT_EQ(line[1], 0xAB);
  EXPECT_EQ(samples.GetWideLine()[1], 0xABCD);
  EXPECT_EQ(samples.GetCompleteRows(), 1);
  samples.GetLine();
  EXPECT_EQ(samples.GetCompleteRows(), 1);
}
