// The BMP reader on files written by Pillow and by a hand-made writer in Python, in each
// bit depth and both row orders, against Pillow's own decoding; and on broken data.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "platform/image/BmpReader.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

namespace {

using image::EBmpError;
using image::ReadBmp;
using image::TBitmap;

constexpr const char* cPython = "/usr/bin/python3";

std::vector<uint8_t> Bytes(const std::string& AText) { return {AText.begin(), AText.end()}; }

TEST(BmpReader, EveryDepthAndOrderMatchesPillow) {
  PD_SKIP_WITHOUT_TOOL(cPython);
  testsupport::TempDir dir;
  // The script writes a .bmp file and the expected .rgb bytes for each case into the temporary
  // folder, and prints the case names. That output drives the loop below, so a new case needs no
  // change here beyond the count at the end.
  const testsupport::ToolResult r = testsupport::RunTool(
      {cPython, (testsupport::SourceDir() / "tests/platform/image/bmp_writer.py").string(), dir.Path().string()});
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  std::istringstream names(r.Output);
  std::string name;
  int cases = 0;
  while (names >> name) {
    ++cases;
    const std::vector<uint8_t> data = Bytes(testsupport::ReadFile(dir / (name + ".bmp")));
    const std::vector<uint8_t> want = Bytes(testsupport::ReadFile(dir / (name + ".rgb")));
    const TBitmap bitmap = ReadBmp(data.data(), data.size());
    EXPECT_EQ(bitmap.Width, 37) << name;
    EXPECT_EQ(bitmap.Height, 13) << name;
    EXPECT_EQ(bitmap.TopDown, name.find("topdown") != std::string::npos) << name;
    // The depth is read out of the name: the digits after a four-character prefix, up to the first
    // hyphen. A name with "24-" from its fifth character on must give 24 bits per pixel.
    EXPECT_EQ(std::to_string(bitmap.BitsPerPixel), name.substr(4, name.find('-') - 4)) << name;
    EXPECT_TRUE(bitmap.Rgb == want) << name;
    EXPECT_TRUE(bitmap.Alpha.empty()) << name;  // 32 bits without an alpha mask
  }
  // Without this count, a script that printed nothing would pass, since the loop would have
  // checked no file.
  EXPECT_EQ(cases, 10);
}

// A 2 × 2 bitmap of 32 bits with a version 5 header and an alpha mask, top-down.
std::vector<uint8_t> V5Bitmap() {
  // 14 bytes of file header, 124 of version 5 header and four pixels of 4 bytes make 154 bytes,
  // with the pixels starting at 138.
  std::vector<uint8_t> d(14 + 124 + 16, 0);
  auto put32 = [&](size_t AAt, uint32_t AValue) { std::memcpy(d.data() + AAt, &AValue, 4); };
  auto put16 = [&](size_t AAt, uint16_t AValue) { std::memcpy(d.data() + AAt, &AValue, 2); };
  d[0] = 'B', d[1] = 'M';
  put32(2, static_cast<uint32_t>(d.size()));
  put32(10, 14 + 124);
  put32(14, 124);
  put32(18, 2);
  // A negative height marks the rows as stored from the top down.
  put32(22, static_cast<uint32_t>(-2));
  put16(26, 1);
  put16(28, 32);
  put32(30, 3);  // bit fields
  // Masks for red, green, blue and alpha, in that order. Under them the first pixel, 0x80FF0000,
  // is red 255 with alpha 0x80.
  put32(54, 0x00FF0000), put32(58, 0x0000FF00), put32(62, 0x000000FF), put32(66, 0xFF000000);
  const uint32_t pixels[4] = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40FFFFFF};
  std::memcpy(d.data() + 138, pixels, 16);
  return d;
}

TEST(BmpReader, BitFieldsWithAlpha) {
  const std::vector<uint8_t> data = V5Bitmap();
  const TBitmap b = ReadBmp(data.data(), data.size());
  EXPECT_EQ(b.Rgb, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(b.Alpha, (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x40}));
  rtl::TMemoryStream stream;
  stream.Write(data.data(), static_cast<int64_t>(data.size()));
  // Writing left the position at the end, so the stream is rewound before the reader gets it.
  stream.SetPosition(0);
  EXPECT_EQ(ReadBmp(stream).Rgb, b.Rgb);
}

TEST(BmpReader, MonochromeThresholdsLuminanceWithoutDithering) {
  TBitmap b;
  b.Width = 6, b.Height = 1;
  b.Rgb = {127, 127, 127, 128, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  // Luminance 127, 128, 76, 150, 29, 255.
  EXPECT_EQ(image::ToMonochrome(b), (std::vector<uint8_t>{0, 255, 0, 255, 0, 255}));
  // The threshold itself counts as white: 128 is white by default, while 151 turns the green pixel
  // (150) black and 0 makes everything white.
  EXPECT_EQ(image::ToMonochrome(b, 151), (std::vector<uint8_t>{0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(image::ToMonochrome(b, 0), std::vector<uint8_t>(6, 255));
}

TEST(BmpReader, BrokenDataIsRefusedClearly) {
  const std::vector<uint8_t> good = V5Bitmap();
  struct TCase {
    const char* Name;
    size_t At;  // byte to change; SIZE_MAX to cut the data at Value bytes instead
    uint32_t Value;
  };
  // Each case spoils one thing in a good bitmap. The cuts at 60 and 150 bytes fall inside the 138
  // bytes of headers and 4 bytes short of the full 154.
  const TCase cases[] = {
      {"empty", SIZE_MAX, 0},          {"magic only", SIZE_MAX, 2},   {"cut in the header", SIZE_MAX, 60},
      {"cut in the pixels", SIZE_MAX, 150}, {"not BM", 0, 'X'},        {"header size 0", 14, 0},
      {"header size 20", 14, 20},      {"width 0", 18, 0},            {"height 0", 22, 0},
      {"two planes", 26, 2},           {"7 bits", 28, 7},             {"run-length coded", 30, 1},
      {"pixels beyond the end", 10, 0xFFFF}, {"huge", 18, 0x7FFFFFFF},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> d = good;
    if (c.At == SIZE_MAX) {
      d.resize(c.Value);
    } else if (c.At == 26 || c.At == 28) {
      // Planes and depth are neighbouring 16-bit fields. A four-byte write at 26 would also clear
      // the depth at 28, and the case would then fail for another reason than its name says.
      d[c.At] = static_cast<uint8_t>(c.Value), d[c.At + 1] = 0;
    } else {
      std::memcpy(d.data() + c.At, &c.Value, 4);
    }
    EXPECT_THROW(ReadBmp(d.data(), d.size()), EBmpError) << c.Name;
  }
  // A palette longer than the bits can index.
  std::vector<uint8_t> paletted(14 + 40 + 8 + 4, 0);
  // One pixel of 1 bit: 54 bytes of headers, two palette entries of 4 bytes, then one row padded
  // to 4 bytes, so the pixels start at 62.
  paletted[0] = 'B', paletted[1] = 'M', paletted[10] = 62, paletted[14] = 40, paletted[18] = 1, paletted[22] = 1;
  paletted[26] = 1, paletted[28] = 1, paletted[46] = 3;
  EXPECT_THROW(ReadBmp(paletted.data(), paletted.size()), EBmpError);
  // Two entries are the most that 1 bit can index. Accepting them shows that the count alone
  // caused the refusal above.
  paletted[46] = 2;
  EXPECT_NO_THROW(ReadBmp(paletted.data(), paletted.size()));
}

}  // namespace
