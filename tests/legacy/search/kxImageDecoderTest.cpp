/*
 * Checks how image data become pixels, from the bottom up: raw samples to a QImage, palette
 * indices to samples, CCITT fax data to rows, and at last whole image XObjects read from a small
 * page. Small cases carry their expected bytes in the test, while the fax decoders are compared
 * pixel by pixel with data that the TIFF command line tools encoded. The page tests go through
 * LoadPage and the element list, so the choice of filter and colour space is covered as well.
 */
#include "legacy/search/kxImageDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "legacy/kxFilters.h"
#include "legacy/search/kxImageDecoderCCITT.h"
#include "tests/legacy/search/kxElementsTestDocs.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

namespace {

std::string Bytes(rtl::TMemoryStream& AStream) { return ReadWholeStream(AStream); }

// The numbers keep the order of BuildSampleBitmap, height first and width last. A swapped pair
// still compiles, so check the order when adding a case.
QImage Bitmap(const std::string& ASamples, int32_t AHeight, bool AColor, int32_t ABits, int32_t AWidth) {
  auto s = MemoryStreamOf(ASamples);
  return BuildSampleBitmap(*s, AHeight, AColor, ABits, AWidth);
}

// ---------------------------------------------------------------- sample bitmaps

TEST(SampleBitmap, OneBitRowsStartAtByteBoundaries) {
  // 10 pixels a row: two bytes, of the second only the two high bits count.
  const QImage image = Bitmap(std::string("\xA5\xBF\x00\x40", 4), 2, false, 1, 10);
  ASSERT_FALSE(image.isNull());
  // 0xA5 is 10100101 and 0xBF starts with 10. The third bit of 0xBF is set, so a reader that ran
  // on without aligning would make pixel (0, 1) white instead of black.
  const int row0[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.pixel(x, 0), row0[x] ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x;
  // 0x00 0x40 has one set bit, the second of the second byte, which is x = 8 + 1 = 9.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.pixel(x, 1), x == 9 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x;
}

TEST(SampleBitmap, ColourAndGreySamples) {
  const QImage colour = Bitmap("\x10\x20\x30\x40\x50\x60", 1, true, 8, 2);
  EXPECT_EQ(colour.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(colour.pixel(1, 0), qRgb(0x40, 0x50, 0x60));
  // A grey sample is a single byte that fills all three channels.
  const QImage grey = Bitmap("\x10\x80", 1, false, 8, 2);
  EXPECT_EQ(grey.pixel(1, 0), qRgb(0x80, 0x80, 0x80));
}

TEST(SampleBitmap, ShortDataAndOtherDepthsLeaveBlack) {
  // Two rows of two RGB pixels need 12 bytes. The 3 given complete the first pixel, and the rest
  // stay black.
  const QImage partial = Bitmap("\xFF\xFF\xFF", 2, true, 8, 2);
  EXPECT_EQ(partial.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(partial.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(partial.pixel(0, 1), qRgb(0, 0, 0));
  // At 4 bits a sample the bitmap gets its size but no pixels: the samples are all ones, yet the
  // result is black.
  const QImage four = Bitmap("\xFF\xFF", 1, false, 4, 4);
  ASSERT_FALSE(four.isNull());
  EXPECT_EQ(four.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(SampleBitmap, SizesAreBoundedBeforeAllocating) {
  EXPECT_TRUE(Bitmap("x", 0, true, 8, 10).isNull());
  EXPECT_TRUE(Bitmap("x", 10, true, 8, -1).isNull());
  EXPECT_TRUE(Bitmap("x", 1 << 14, true, 8, 1 << 14).isNull());  // 2^28 pixels
  // One byte is less than the three an RGB pixel needs, and still the bitmap is not null: the
  // dimensions decide that, not the amount of data.
  EXPECT_FALSE(Bitmap("x", 1, true, 8, 1).isNull());
}

// ---------------------------------------------------------------- palettes

TEST(IndexedSamples, OneBitThroughAStreamPalette) {
  auto indices = MemoryStreamOf(std::string("\xC0", 1));
  // The length is passed because the palette starts with a zero byte, where the constructor from a
  // plain character pointer would stop.
  auto palette = MemoryStreamOf(std::string("\x00\x00\xFF\xFF\x00\x00", 6));
  // Passed by reference: the call changes it to 8, since expanded samples are whole bytes whatever
  // the size of an index.
  int32_t bits = 1;
  auto out = ExpandIndexedSamples(*indices, *palette, 1, false, 3, bits);
  EXPECT_EQ(bits, 8);
  // Set bits take entry 1 (red), the clear one entry 0 (blue); padding bits write nothing.
  EXPECT_EQ(Bytes(*out), std::string("\xFF\x00\x00\xFF\x00\x00\x00\x00\xFF", 9));
}

TEST(IndexedSamples, EightBitIndicesAndIndicesBeyondThePalette) {
  auto indices = MemoryStreamOf(std::string("\x01\x05", 2));
  auto palette = MemoryStreamOf(std::string("\x01\x02\x03\x04\x05\x06", 6));
  int32_t bits = 8;
  // Index 1 takes the bytes 3 to 5. Index 5 would start at byte 15 of a six byte palette and gives
  // zeros.
  auto out = ExpandIndexedSamples(*indices, *palette, 8, false, 2, bits);
  EXPECT_EQ(Bytes(*out), std::string("\x04\x05\x06\x00\x00\x00", 6));
  // With one component an index is the byte position itself, so index 5 now lies inside the
  // palette and gives 0x06. The streams are used a second time, so the result must not depend on
  // where the first call left them.
  auto oneComponent = ExpandIndexedSamples(*indices, *palette, 8, true, 2, bits);
  EXPECT_EQ(Bytes(*oneComponent), std::string("\x02\x06", 2));
}

TEST(IndexedSamples, HexStringPalettes) {
  auto indices = MemoryStreamOf(std::string("\x80", 1));
  // Entry 0 white, entry 1 black; a line break inside the text is dropped.
  auto two = ExpandIndexedStringPalette(*indices, "FFFFFF\r\n000000", true, 1, 2);
  // 0x80 holds the indices 1 and 0, so black comes before white.
  EXPECT_EQ(Bytes(*two), std::string("\x00\x00\x00\xFF\xFF\xFF", 6));
  // The fourth argument settles the size of an index: with 1 it is a bit, with 255 a whole byte.
  auto bytes = MemoryStreamOf(std::string("\x01\x00", 2));
  auto full = ExpandIndexedStringPalette(*bytes, "102030 405060", true, 255, 2);
  EXPECT_EQ(Bytes(*full), std::string("\x40\x50\x60\x10\x20\x30", 6));
  // With 3 neither of the two index sizes applies, and the result is an empty stream, not an
  // exception.
  auto other = ExpandIndexedStringPalette(*bytes, "102030405060", true, 3, 2);
  EXPECT_EQ(Bytes(*other), "");
}

TEST(IndexedSamples, BytePalette) {
  auto indices = MemoryStreamOf(std::string("\x01\x02", 2));
  // With false the palette text is taken as raw bytes: index 1 is "def", and index 2 would start
  // at byte 6, just past the end, so it gives zeros.
  auto out = ExpandIndexedStringPalette(*indices, "abcdef", false, 255, 2);
  EXPECT_EQ(Bytes(*out), std::string("def\0\0\0", 6));
}

// ---------------------------------------------------------------- CCITT

TEST(CCITTGroup3, RunsCompleteARowAndTheNextRowStartsWhite) {
  // Width 10: white 3 (1000), black 7 (00011), then white 10 (00111) for the second row.
  auto data = MemoryStreamOf(std::string("\x81\x9C", 2));
  // The codes 1000 00011 00111 and two fill bits make up 0x81 0x9C. No end-of-line code parts the
  // rows; 3 + 7 = 10 pixels fill the first one. The output has one byte per pixel.
  auto out = DecodeCCITTGroup3(*data, 2, 10);
  const std::string expected = std::string(3, '\xFF') + std::string(7, '\0') + std::string(10, '\xFF');
  EXPECT_EQ(Bytes(*out), expected);
}

TEST(CCITTGroup3, GarbageEnds) {
  // A fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  auto data = MemoryStreamOf(noise);
  auto out = DecodeCCITTGroup3(*data, 100000, 1728);
  EXPECT_LE(out->GetSize(), int64_t{100000} * 1728);
  auto g4 = DecodeCCITTGroup4(*data, 100000, 1728);
  // Group 4 output is packed, eight pixels to a byte: 1728 / 8 = 216 bytes a row.
  EXPECT_LE(g4->GetSize(), int64_t{100000} * 216);
}

// A random bilevel picture (1 = black, rows padded to bytes) as PBM, encoded by the
// independent TIFF tools into one strip of raw fax data.
struct TFax {
  // 53 is not a multiple of 8: a row takes 7 bytes with 3 padding bits, so a mistake in row
  // alignment shows up from the second row on.
  int Width = 53, Height = 31;
  std::string Bits;  // PBM rows
  std::string Encoded;
};

// Writes the picture as PBM, turns it into a TIFF, compresses that again with the wanted scheme
// and cuts the strip out of the file. Returns false when a tool fails or the strip cannot be
// located.
bool EncodeWithTiffTools(TFax& AFax, const std::string& ACompression) {
  testsupport::TempDir dir;
  std::mt19937 rng(11);
  const int rowBytes = (AFax.Width + 7) / 8;
  AFax.Bits.assign(static_cast<size_t>(rowBytes * AFax.Height), '\0');
  // Diagonal blocks 4 wide and 3 high are black, and about a tenth of the other pixels are too.
  // This mixes edges that line up between rows with short, irregular runs.
  for (int y = 0; y < AFax.Height; ++y)
    for (int x = 0; x < AFax.Width; ++x)
      if ((x / 4 + y / 3) % 3 == 0 || rng() % 10 == 0)
        AFax.Bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
  testsupport::WriteFile(dir / "in.pbm",
                         "P4\n" + std::to_string(AFax.Width) + " " + std::to_string(AFax.Height) + "\n" + AFax.Bits);
  if (testsupport::RunTool({"ppm2tiff", (dir / "in.pbm").string(), (dir / "in.tif").string()}).ExitCode != 0) return false;
  // 100000 rows per strip is more than the picture has, so all rows land in strip 0 and form one
  // piece of data.
  if (testsupport::RunTool({"tiffcp", "-r", "100000", "-c", ACompression, (dir / "in.tif").string(),
                            (dir / "fax.tif").string()}).ExitCode != 0)
    return false;
  const auto info = testsupport::RunTool({"tiffinfo", "-s", (dir / "fax.tif").string()});
  // The strip table lists offset and size, as in "0: [8, 200]". The last match is taken, and the
  // four characters of the mark are skipped before reading.
  const size_t at = info.Output.rfind("0: [");
  if (at == std::string::npos) return false;
  std::istringstream in(info.Output.substr(at + 4));
  size_t offset = 0, count = 0;
  char comma = 0;
  in >> offset >> comma >> count;
  const std::string tif = testsupport::ReadFile(dir / "fax.tif");
  // A count that could not be read stays 0 and is refused here, as is a strip reaching past the
  // end of the file.
  if (offset + count > tif.size() || count == 0) return false;
  AFax.Encoded = tif.substr(offset, count);
  return true;
}

// Uses the same row padding as the encoder: x = 52 is byte 6 of its row, mask 0x80 >> 4.
bool PbmBlack(const TFax& AFax, int x, int y) {
  const int rowBytes = (AFax.Width + 7) / 8;
  return (static_cast<uint8_t>(AFax.Bits[static_cast<size_t>(y * rowBytes + x / 8)]) & (0x80 >> (x % 8))) != 0;
}

TEST(CCITTOracle, Group4AgainstTheTiffTools) {
  PD_SKIP_WITHOUT_TOOL("ppm2tiff");
  PD_SKIP_WITHOUT_TOOL("tiffcp");
  PD_SKIP_WITHOUT_TOOL("tiffinfo");
  TFax fax;
  ASSERT_TRUE(EncodeWithTiffTools(fax, "g4"));
  auto data = MemoryStreamOf(fax.Encoded);
  auto out = DecodeCCITTGroup4(*data, fax.Height, fax.Width);
  const QImage image = BuildSampleBitmap(*out, fax.Height, false, 1, fax.Width);
  ASSERT_FALSE(image.isNull());
  // Mismatches are counted rather than asserted one by one, so a broken decoder reports one number
  // instead of up to 1643 failures.
  int wrong = 0;
  for (int y = 0; y < fax.Height; ++y)
    for (int x = 0; x < fax.Width; ++x)
      wrong += (image.pixel(x, y) == qRgb(0, 0, 0)) != PbmBlack(fax, x, y);
  EXPECT_EQ(wrong, 0);
}

TEST(CCITTOracle, Group3OneDimensionalAgainstTheTiffTools) {
  PD_SKIP_WITHOUT_TOOL("ppm2tiff");
  PD_SKIP_WITHOUT_TOOL("tiffcp");
  PD_SKIP_WITHOUT_TOOL("tiffinfo");
  TFax fax;
  ASSERT_TRUE(EncodeWithTiffTools(fax, "g3:1d"));
  auto data = MemoryStreamOf(fax.Encoded);
  auto out = DecodeCCITTGroup3(*data, fax.Height, fax.Width);
  // One byte per pixel, 53 * 31 = 1643. The size must be right before the loop below indexes into
  // the data.
  ASSERT_EQ(out->GetSize(), int64_t{fax.Width} * fax.Height);
  const std::string pixels = Bytes(*out);
  int wrong = 0;
  for (int y = 0; y < fax.Height; ++y)
    for (int x = 0; x < fax.Width; ++x)
      wrong += (pixels[static_cast<size_t>(y * fax.Width + x)] == '\0') != PbmBlack(fax, x, y);
  EXPECT_EQ(wrong, 0);
}

TEST(CCITTOracle, Group4ImageOfAPage) {
  PD_SKIP_WITHOUT_TOOL("ppm2tiff");
  PD_SKIP_WITHOUT_TOOL("tiffcp");
  PD_SKIP_WITHOUT_TOOL("tiffinfo");
  TFax fax;
  ASSERT_TRUE(EncodeWithTiffTools(fax, "g4"));
  elementstest::TTestPage s("q 53 0 0 31 0 0 cm /Im1 Do Q");
  s.Resources = "/XObject << /Im1 10 0 R >>";
  // /K -1 selects Group 4, and /Columns has to repeat the width, because its default in PDF is
  // 1728.
  s.Objects[10] = "STREAM /Subtype /Image /Width 53 /Height 31 /BitsPerComponent 1 /ColorSpace /DeviceGray "
                  "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 53 >>\n" + fax.Encoded;
  auto doc = elementstest::LoadPage(s);
  auto list = doc->Elements(cElementImages);
  ASSERT_EQ(list->Count(), 1);
  auto* e = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_EQ(e->Items->Count(), 1);
  const QImage& image = e->Items->GetItem(0)->Bitmap;
  ASSERT_EQ(image.width(), 53);
  for (int y = 0; y < fax.Height; ++y)
    for (int x = 0; x < fax.Width; ++x)
      ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), PbmBlack(fax, x, y)) << x << "," << y;
}

// ---------------------------------------------------------------- XObject decoding

struct TDecodeCase {
  // Becomes part of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  std::string Entries;
  std::string Data;
  uint8_t Kind;  // 0: no bitmap
};

class ImageXObjects : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(ImageXObjects, KindByFilterAndColourSpace) {
  const TDecodeCase& c = GetParam();
  elementstest::TTestPage s("/Im1 Do");
  s.Resources = "/XObject << /Im1 10 0 R >>";
  s.Objects[10] = "STREAM /Subtype /Image " + c.Entries + "\n" + c.Data;
  // Objects 11 and 12 are there for the case whose palette names its base colour space by
  // reference.
  s.Objects[11] = "STREAM /N 3\nicc";
  s.Objects[12] = "[/ICCBased 11 0 R]";
  auto doc = elementstest::LoadPage(s);
  auto list = doc->Elements(cElementImages);
  ASSERT_EQ(list->Count(), 1);
  auto* e = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_NE(e, nullptr);
  if (c.Kind == 0) {
    // An image that cannot be decoded still leaves its element in the list, only without items.
    EXPECT_TRUE(e->Items->IsEmpty());
  } else {
    ASSERT_EQ(e->Items->Count(), 1);
    EXPECT_EQ(e->Items->GetItem(0)->Kind, c.Kind);
  }
}

// Has to stand before the table, as objects in one source file are initialised in the order of
// their definition.
const std::string kFlatePixel = TkxFlateFilter().EncodeString(std::string("\x80", 1), 2);

// Some cases belong together. A DCT filter alone keeps the data as JPEG, but after Flate the
// result counts as samples. A positive /K gives no bitmap when the filter is a name, but does when
// it is an array. Damaged Flate data still give an item.
const TDecodeCase kDecodeCases[] = {
    {"Plain", "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB", "abc", cImageFromSamples},
    {"Flate", "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode", kFlatePixel,
     cImageFromSamples},
    {"Dct", "/Width 1 /Height 1 /BitsPerComponent 8 /Filter /DCTDecode", "jpeg", cImageJPEG},
    {"FlateThenDct", "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter [/FlateDecode /DCTDecode]",
     kFlatePixel, cImageFromSamples},
    {"DctArray", "/Width 1 /Height 1 /BitsPerComponent 8 /Filter [/DCTDecode]", "jpeg", cImageJPEG},
    {"RunLengthName", "/Width 1 /Height 1 /BitsPerComponent 8 /Filter /RunLengthDecode", "\x00x\x80", 0},
    {"AsciiThenFlate", "/Width 1 /Height 1 /BitsPerComponent 8 /Filter [/ASCII85Decode /FlateDecode]", "~>", 0},
    {"CcittMixedK", "/Width 8 /Height 1 /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K 4 >>", "x", 0},
    {"CcittArrayMixedK", "/Width 8 /Height 1 /BitsPerComponent 1 /Filter [/CCITTFaxDecode] /DecodeParms [<< /K 4 >>]",
     "\x35", cImageFromSamples},
    {"IndexedHex",
     "/Width 8 /Height 1 /BitsPerComponent 1 /ColorSpace [/Indexed /DeviceRGB 1 <FFFFFF000000>]", "\x0F",
     cImageFromSamples},
    {"IndexedIccReference",
     "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed 12 0 R 0 (abc)]", "\x00", cImageFromSamples},
    {"NoSize", "/BitsPerComponent 8", "abc", 0},
    {"Huge", "/Width 100000 /Height 100000 /BitsPerComponent 8", "abc", 0},
    {"DamagedFlate", "/Width 1 /Height 1 /BitsPerComponent 8 /Filter /FlateDecode", "not flate", cImageFromSamples},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImageXObjects, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ImageXObjectPixels, OneBitHexPaletteExpands) {
  elementstest::TTestPage s("/Im1 Do");
  s.Resources = "/XObject << /Im1 10 0 R >>";
  s.Objects[10] = "STREAM /Subtype /Image /Width 10 /Height 1 /BitsPerComponent 1 "
                  "/ColorSpace [/Indexed /DeviceRGB 1 <FFFFFF 000000>] /Filter /FlateDecode\n" +
                  TkxFlateFilter().EncodeString(std::string("\xF0\x40", 2), 2);
  auto doc = elementstest::LoadPage(s);
  auto list = doc->Elements(cElementImages);
  auto* e = dynamic_cast<TkxPDFImageElement*>(list->GetItem(0));
  ASSERT_EQ(e->Items->Count(), 1);
  const QImage& image = e->Items->GetItem(0)->Bitmap;
  // 0xF0 0x40 sets the bits for x = 0 to 3 and x = 9, and a set bit takes entry 1, black.
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(image.pixel(x, 0), (x < 4 || x == 9) ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x;
}

}  // namespace
