// The CCITT fax decoder on data that libtiff's encoder made (G3 1-D, G3 2-D, G4),
// checked against the original bitmap and against poppler's pdfimages, and on
// hand-made code sequences for the edge cases.
#include "engine/objects/CCITTFaxDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/kxStream.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using codectest::Le;
using codectest::MemSource;
using codectest::ReadAll;
using codectest::TBitmap;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The defaults are those PDF gives the CCITTFaxDecode parameters, so a test sets just what
// differs. Rows 0 means no row count: the data then ends by its end-of-block codes or by running
// out.
struct TParams {
  int32_t K = 0;
  bool EndOfLine = false;
  bool ByteAlign = false;
  int32_t Columns = 1728;
  int32_t Rows = 0;
  bool EndOfBlock = true;
  bool BlackIs1 = false;
};

std::string Decode(const std::string& AData, const TParams& P) {
  // After release() this helper no longer holds the source; it is handed over to the stream.
  TkxCCITTStream s(MemSource(AData).release(), P.K, P.EndOfLine, P.ByteAlign, P.Columns, P.Rows,
                   P.EndOfBlock, P.BlackIs1, true);
  s.Reset();
  return ReadAll(s);
}

// "0"/"1" text to bytes, the last byte padded with 0 bits.
std::string Bits(const std::string& ABits) {
  std::string out;
  for (size_t i = 0; i < ABits.size(); i += 8) {
    uint8_t b = 0;
    // Bits go in from the top down, and places past the end of the text count as 0: "10011"
    // becomes 10011000, 0x98.
    for (size_t k = 0; k < 8; ++k) b = static_cast<uint8_t>(b << 1 | (i + k < ABits.size() && ABits[i + k] == '1'));
    out += static_cast<char>(b);
  }
  return out;
}

// Six of these in a row end Group 3 data and two end Group 4 data, which is how the tests below
// build their end-of-block codes.
const std::string kEOL = "000000000001";

// ---- Bitmaps made by libtiff

// Text-like strokes, wide solid runs (beyond the 2560-pixel make-up codes on wide pages),
// single-pixel alternations and random noise.
TBitmap MakeBitmap(int AWidth, int AHeight, uint32_t ASeed) {
  TBitmap b{AWidth, AHeight, std::string()};
  // Rows start all white, each on a byte boundary; the loop sets a bit for each black pixel, the
  // same layout that a binary PBM uses.
  b.Rows.assign(b.RowBytes() * AHeight, '\0');
  uint32_t rnd = ASeed;
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      // The generator steps for each pixel, also where the band ignores it, so the noise depends
      // on seed, width and position alone and is the same in every run.
      rnd = rnd * 1103515245u + 12345u;
      bool black;
      // Bands are 7 rows high and repeat after 35 rows, so a bitmap of 12 rows gets the first two
      // kinds only. At width 6000 the second kind has a black run from 1201 to 5996, 4796 pixels,
      // which one make-up code cannot cover.
      int band = (y / 7) % 5;
      if (band == 0) black = (x / 3 + y) % 4 == 0;
      else if (band == 1) black = x > AWidth / 5 && x < AWidth - 3;
      else if (band == 2) black = (x + y) % 2 == 0;
      else if (band == 3) black = (rnd >> 29) == 0;
      else black = ((x / 17) % 3 == 0) != ((y / 5) % 2 == 0);
      // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1 of the row.
      if (black) b.Rows[y * b.RowBytes() + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  return b;
}

// Compares pixel by pixel rather than byte by byte, because the padding bits after the last column
// may differ: the decoder inverts them along with the pixels when BlackIs1 is set.
void ExpectSameImage(const std::string& ADecoded, bool ABlackIs1, const TBitmap& AExpected,
                     const std::string& AWhat) {
  // The loops index ADecoded by the expected size, so a wrong size has to leave the function here.
  ASSERT_EQ(ADecoded.size(), AExpected.Rows.size()) << AWhat;
  int mismatches = 0;
  for (int y = 0; y < AExpected.Height; ++y)
    for (int x = 0; x < AExpected.Width; ++x) {
      bool bit = (static_cast<uint8_t>(ADecoded[y * AExpected.RowBytes() + x / 8]) >> (7 - x % 8)) & 1;
      bool black = ABlackIs1 ? bit : !bit;
      // The counter goes up for each wrong pixel, but only the first three are reported one by
      // one; the total is checked at the end.
      if (black != AExpected.Black(x, y) && ++mismatches <= 3)
        ADD_FAILURE() << AWhat << ": pixel " << x << "," << y;
    }
  EXPECT_EQ(mismatches, 0) << AWhat;
}

// The one strip of a little-endian TIFF as libtiff writes it.
std::string StripOf(const std::string& ATiff) {
  // The TIFF header holds the offset of the directory at byte 4. The directory is a 2-byte entry
  // count followed by entries of 12 bytes: tag, type, value count, value.
  uint32_t ifd = Le(ATiff, 4, 4);
  uint32_t n = Le(ATiff, ifd, 2);
  uint32_t offset = 0, count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    size_t e = ifd + 2 + i * 12;
    uint32_t tag = Le(ATiff, e, 2), type = Le(ATiff, e + 2, 2);
    // A value of type 3 is 16 bits wide and fills just the first half of the 4-byte value field.
    uint32_t value = type == 3 ? Le(ATiff, e + 8, 2) : Le(ATiff, e + 8, 4);
    // The field holds the strip's offset itself only while there is one strip; with more it would
    // point to a table of offsets. MakeTiff asks for enough rows per strip to ensure this. If a
    // tag is absent, the result is empty or wrong, and the caller checks for empty.
    if (tag == 273) offset = value;
    if (tag == 279) count = value;
  }
  return ATiff.substr(offset, count);
}

std::string MakeTiff(const TempDir& ADir, const TBitmap& AB, const std::string& ACodec) {
  WriteFile(ADir / "in.pbm", "P4\n" + std::to_string(AB.Width) + " " + std::to_string(AB.Height) +
                                 "\n" + AB.Rows);
  // EXPECT, not ASSERT, since a fatal assertion cannot return from a function that has a result.
  EXPECT_EQ(RunTool({"ppm2tiff", (ADir / "in.pbm").string(), (ADir / "plain.tif").string()}).ExitCode, 0);
  // The huge -r value puts all rows in one strip, which StripOf relies on.
  testsupport::ToolResult r = RunTool({"tiffcp", "-c", ACodec, "-r", "1000000",
                                       (ADir / "plain.tif").string(), (ADir / "fax.tif").string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return ReadFile(ADir / "fax.tif");
}

// Name also becomes the suffix of the test's name, so it has to be unique and made of letters,
// digits and underscores. Width and Height describe the bitmap; Params must give the same column
// count or the sizes will not match.
struct TTiffCase {
  const char* Name;
  const char* Codec;
  int Width, Height;
  TParams Params;
};

TParams With(int32_t K, bool AByteAlign, int32_t AColumns, int32_t ARows) {
  TParams p;
  p.K = K;
  p.ByteAlign = AByteAlign;
  p.Columns = AColumns;
  p.Rows = ARows;
  return p;
}

class CCITTFromLibtiff : public ::testing::TestWithParam<TTiffCase> {};

// One strip is decoded three times: as it is, with the output bits inverted, and with the row
// count in place of the end-of-block codes. All three must show the same pixels.
TEST_P(CCITTFromLibtiff, DecodesTheOriginalBitmap) {
  PD_SKIP_WITHOUT_TOOL("ppm2tiff");
  PD_SKIP_WITHOUT_TOOL("tiffcp");
  const TTiffCase& c = GetParam();
  TempDir dir;
  TBitmap bitmap = MakeBitmap(c.Width, c.Height, 17);
  std::string strip = StripOf(MakeTiff(dir, bitmap, c.Codec));
  ASSERT_FALSE(strip.empty());
  ExpectSameImage(Decode(strip, c.Params), false, bitmap, c.Name);
  TParams inverted = c.Params;
  inverted.BlackIs1 = true;
  ExpectSameImage(Decode(strip, inverted), true, bitmap, std::string(c.Name) + " BlackIs1");
  // Without EndOfBlock the row count ends the data.
  TParams counted = c.Params;
  counted.EndOfBlock = false;
  counted.Rows = c.Height;
  ExpectSameImage(Decode(strip, counted), false, bitmap, std::string(c.Name) + " counted rows");
}

// The first argument of With follows the codec: 0 for g3:1d, 1 for g3:2d, -1 for g4. The two fill
// cases at width 203 encode the same bitmap and differ in ByteAlign alone, so the decoder has to
// get over the fill bits with and without being told of them. Widths 1, 13, 77 and 203 leave
// padding in the last byte of a row.
INSTANTIATE_TEST_SUITE_P(
    Tiffs, CCITTFromLibtiff,
    ::testing::Values(TTiffCase{"g3_1d", "g3:1d", 200, 60, With(0, false, 200, 60)},
                      TTiffCase{"g3_1d_fill", "g3:1d:fill", 203, 40, With(0, true, 203, 40)},
                      TTiffCase{"g3_1d_fill_unaligned", "g3:1d:fill", 203, 40, With(0, false, 203, 40)},
                      TTiffCase{"g3_2d", "g3:2d", 200, 60, With(1, false, 200, 60)},
                      TTiffCase{"g3_2d_fill", "g3:2d:fill", 77, 50, With(1, true, 77, 50)},
                      TTiffCase{"g4", "g4", 200, 60, With(-1, false, 200, 60)},
                      TTiffCase{"g4_fax_width", "g4", 1728, 40, With(-1, false, 1728, 40)},
                      TTiffCase{"g4_wide", "g4", 6000, 12, With(-1, false, 6000, 12)},
                      TTiffCase{"g3_1d_wide", "g3:1d", 6000, 12, With(0, false, 6000, 12)},
                      TTiffCase{"g4_narrow", "g4", 1, 9, With(-1, false, 1, 9)},
                      TTiffCase{"g4_odd", "g4", 13, 35, With(-1, false, 13, 35)}),
    [](const ::testing::TestParamInfo<TTiffCase>& AInfo) { return std::string(AInfo.param.Name); });

// The whole route of a PDF: tiff2pdf embeds the G4 data, qpdf gives the raw stream,
// pdfimages decodes it independently.
TEST(CCITTFaxDecoder, MatchesPdfimagesOnTiff2pdfOutput) {
  for (const char* tool : {"ppm2tiff", "tiffcp", "tiff2pdf", "qpdf", "pdfimages"})
    PD_SKIP_WITHOUT_TOOL(tool);
  TempDir dir;
  TBitmap bitmap = MakeBitmap(300, 80, 5);
  WriteFile(dir / "fax.tif", MakeTiff(dir, bitmap, "g4"));
  ASSERT_EQ(RunTool({"tiff2pdf", "-o", (dir / "fax.pdf").string(), (dir / "fax.tif").string()}).ExitCode, 0);
  // The QDF form without object streams writes each object as plain text, which the search below
  // needs; the fax data stays encoded.
  ASSERT_EQ(RunTool({"qpdf", "--qdf", "--object-streams=disable", (dir / "fax.pdf").string(),
                     (dir / "qdf.pdf").string()})
                .ExitCode,
            0);
  std::string pdf = ReadFile(dir / "qdf.pdf");
  std::smatch m;
  // The lookahead keeps a match from running over an endobj, so the number captured belongs to the
  // object that has the filter. The match ends at the filter's name, so the parameters are found
  // only if they are written before /Filter, as with qpdf's sorted keys.
  std::regex objRe(R"((\d+) 0 obj\s*<<((?:(?!endobj)[\s\S])*?)/Filter /CCITTFaxDecode)");
  ASSERT_TRUE(std::regex_search(pdf, m, objRe));
  std::string objNum = m[1];
  std::string dict = m[0];
  auto number = [&](const char* AKey, int32_t ADefault) {
    std::smatch v;
    // The white space after the key is required, so that /K does not match the start of a longer
    // key such as /Kids.
    std::regex re(std::string("/") + AKey + R"(\s+(-?\d+))");
    return std::regex_search(dict, v, re) ? std::atoi(v[1].str().c_str()) : ADefault;
  };
  TParams p;
  p.K = number("K", 0);
  p.Columns = number("Columns", 1728);
  p.Rows = number("Rows", 0);
  p.BlackIs1 = dict.find("/BlackIs1 true") != std::string::npos;
  testsupport::ToolResult raw = RunTool({"qpdf", "--show-object=" + objNum, "--raw-stream-data",
                                         (dir / "qdf.pdf").string()});
  ASSERT_EQ(raw.ExitCode, 0);
  std::string decoded = Decode(raw.Output, p);

  ASSERT_EQ(RunTool({"pdfimages", (dir / "fax.pdf").string(), (dir / "img").string()}).ExitCode, 0);
  std::string pbm = ReadFile(dir / "img-000.pbm");
  ASSERT_EQ(pbm.rfind("P4\n", 0), 0u);
  // The search starts after "P4\n" and finds the end of the size line: in "P4\n300 80\n" that is
  // offset 9, so the pixels start at 10.
  size_t dataStart = pbm.find('\n', 3) + 1;
  TBitmap reference{bitmap.Width, bitmap.Height, pbm.substr(dataStart)};
  ExpectSameImage(decoded, p.BlackIs1, reference, "pdfimages");
  ExpectSameImage(decoded, p.BlackIs1, bitmap, "original");
}

// ---- Hand-made code sequences

TEST(CCITTFaxDecoder, WhiteRowOfEightAndBlackIs1) {
  // The code 10011 is a white run of 8, a full row. Rows is 0, so the six EOLs are what ends the
  // data; no second row may come out of them or of the padding bits.
  TParams p;
  p.Columns = 8;
  std::string data = Bits("10011" + kEOL + kEOL + kEOL + kEOL + kEOL + kEOL);
  EXPECT_EQ(Decode(data, p), "\xFF");
  p.BlackIs1 = true;
  EXPECT_EQ(Decode(data, p), std::string(1, '\0'));
}

TEST(CCITTFaxDecoder, RowsOfTenPixelsTakeTwoBytesWithZeroPadding) {
  TParams p;
  p.Columns = 10;
  p.EndOfBlock = false;
  p.Rows = 2;
  // Row 1: white 10. Row 2: black first (white run 0), black 10.
  std::string data = Bits("00111" + kEOL + "00110101" + "0000100");
  // Ten white pixels are ten 1 bits, FF C0, with the six bits left over at 0. BlackIs1 inverts
  // whole bytes, padding too, so the same row becomes 00 3F.
  EXPECT_EQ(Decode(data, p), std::string("\xFF\xC0\x00\x00", 4));
  p.BlackIs1 = true;
  EXPECT_EQ(Decode(data, p), std::string("\x00\x3F\xFF\xFF", 4));
}

TEST(CCITTFaxDecoder, GroupFourEndsAtEndOfBlock) {
  TParams p;
  p.K = -1;
  p.Columns = 8;
  // Two rows in vertical mode 0 against the white reference (all white), then EOFB,
  // then bytes that must not be decoded.
  std::string data = Bits("1" "1" + kEOL + kEOL + "1111111111111111");
  // Each 1 bit after the end code would decode as one more white row, so exactly two bytes show
  // that decoding stopped there.
  EXPECT_EQ(Decode(data, p), "\xFF\xFF");
}

TEST(CCITTFaxDecoder, ColumnsBelowOneDecodeOnePixelRows) {
  TParams p;
  // A column count of 0 is taken as 1: each row is one byte, 80 for a white pixel and 00 for a
  // black one.
  p.Columns = 0;
  p.EndOfBlock = false;
  p.Rows = 2;
  // White 1, then a row starting black: white 0, black 1.
  std::string data = Bits("000111" "00110101" "010");
  EXPECT_EQ(Decode(data, p), std::string("\x80\x00", 2));
}

TEST(CCITTFaxDecoder, DamagedRowResynchronisesOnTheNextEOL) {
  TParams p;
  p.Columns = 8;
  p.EndOfLine = true;
  p.EndOfBlock = false;
  p.Rows = 3;
  // Row 2 runs past the row (4 + 2 + 4 pixels) and is followed by junk, not an EOL.
  std::string data = Bits(kEOL + "10011" + kEOL + "1011" "11" "1011" "111" + kEOL + "0111" "0010" + kEOL);
  // Row 2 is cut at its eighth pixel: 4 white, 2 black and 2 of the last 4 white give 11110011,
  // F3. The bits 111 are skipped up to the EOL, and row 3 is 2 white and 6 black, C0.
  EXPECT_EQ(Decode(data, p), "\xFF\xF3\xC0");
}

TEST(CCITTFaxDecoder, LookCharAndEndOfData) {
  TParams p;
  p.Columns = 8;
  p.EndOfBlock = false;
  p.Rows = 1;
  TkxCCITTStream s(MemSource(Bits("0111" "0010")).release(), 0, false, false, 8, 1, false, false, true);
  EXPECT_EQ(s.GetType(), stCCITTFax);
  s.Reset();
  // The byte comes back as 192, not as a negative char, so it cannot be mistaken for the -1 at the
  // end of data.
  EXPECT_EQ(s.LookChar(), 0xC0);
  EXPECT_EQ(s.LookChar(), 0xC0);
  EXPECT_EQ(s.GetChar(), 0xC0);
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.LookChar(), -1);
  // Reset must clear the row count as well as the end state, or the single row allowed could not
  // be decoded again.
  s.Reset();
  EXPECT_EQ(s.GetChar(), 0xC0);
}

TEST(CCITTFaxDecoder, RowsWiderThanTheLimitGiveNoData) {
  TParams p;
  // One column past the limit gives empty output, not a cut row, although the data begins with a
  // valid code.
  p.Columns = kxCCITTMaxColumns + 1;
  EXPECT_TRUE(Decode(Bits("10011"), p).empty());
}

TEST(CCITTFaxDecoder, GarbageNeverCrashesOrHangs) {
  uint32_t rnd = 3;
  for (int i = 0; i < 200; ++i) {
    std::string data;
    // Lengths run from 1 to 400 bytes: i = 60 gives 420 % 400 + 1 = 21.
    int len = 1 + i * 7 % 400;
    for (int k = 0; k < len; ++k) {
      rnd = rnd * 1103515245u + 12345u;
      // Mostly zero bits: make-up codes, EOLs and long searches.
      data += static_cast<char>(i % 3 ? rnd >> 24 : (rnd >> 24) & (rnd >> 16) & 0x11);
    }
    TParams p;
    // Takes -1, 0 and 1 in turn. The data above also goes by i % 3, so the mostly zero bytes meet
    // -1 and the random ones meet 0 and 1. Rows stays 0, so no row count limits the output.
    p.K = i % 3 - 1;
    p.EndOfLine = i % 2;
    p.ByteAlign = i % 5 == 0;
    p.EndOfBlock = i % 4 != 0;
    p.Columns = 1 + (i * 37) % 3000;
    std::string out = Decode(data, p);
    // At most one row per input bit can come out.
    EXPECT_LE(out.size(), (static_cast<size_t>(len) * 8 + 2) * ((p.Columns + 7) / 8));
  }
}

}  // namespace

namespace {

// The seven fill bits after each row must be dropped; read as data, they would start a code that
// runs into the next row.
TEST(CCITTFaxDecoder, GroupFourRowsOnByteBoundaries) {
  TParams p;
  p.K = -1;
  p.Columns = 8;
  p.ByteAlign = true;
  // Each row: vertical mode 0 (all white), then fill bits to the byte boundary.
  std::string data = Bits("10000000" "10000000" + kEOL + kEOL);
  EXPECT_EQ(Decode(data, p), "\xFF\xFF");
}

// Inputs the fuzz target found, kept in its format: four bytes of parameters (K, the
// flags, Columns + 16), then the data.
TEST(CCITTFaxDecoder, FuzzFindingsDecodeSafely) {
  const std::filesystem::path dir = testsupport::SourceDir() / "tests/engine/objects/fixtures/images";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("ccitt_", 0) != 0) continue;
    std::string d = ReadFile(entry.path());
    // The four parameter bytes are read without further checks, so a shorter file has to stop the
    // test here.
    ASSERT_GE(d.size(), 4u);
    uint8_t flags = static_cast<uint8_t>(d[1]);
    TParams p;
    // The remainder keeps the sign, so the byte gives -2 to 2: FF is -1, 80 is -128 and gives -2.
    p.K = static_cast<int8_t>(d[0]) % 3;
    p.EndOfLine = flags & 1;
    p.ByteAlign = flags & 2;
    p.EndOfBlock = flags & 4;
    p.BlackIs1 = flags & 8;
    p.Rows = (flags >> 4) & 7;
    // The bytes 00 10 give 0 columns and 00 00 gives -16, so inputs can reach the counts below one
    // as well as very wide rows.
    p.Columns = (static_cast<uint8_t>(d[2]) << 8 | static_cast<uint8_t>(d[3])) - 16;
    std::string out = Decode(d.substr(4), p);
    // Uses the decoder's own rule that fewer than one column counts as one. The output must then
    // be whole rows; empty output passes too.
    int32_t cols = p.Columns < 1 ? 1 : p.Columns;
    EXPECT_EQ(out.size() % ((cols + 7) / 8), 0u) << name;
  }
}

}  // namespace

namespace {

// CCITT images of the real-file corpus against pdfimages: parameters from qpdf's view
// of the image dictionary, encoded bytes from qpdf's raw stream data.
TEST(CCITTFaxDecoder, CorpusImagesMatchPdfimages) {
  PD_SKIP_WITHOUT_CORPUS();
  for (const char* tool : {"qpdf", "pdfimages"})
    PD_SKIP_WITHOUT_TOOL(tool);
  TempDir dir;
  int checked = 0;
  for (const auto& file : testsupport::CorpusFiles()) {
    // A quick look at the bytes saves running the tools on files that never name the filter.
    if (ReadFile(file).find("/CCITTFaxDecode") == std::string::npos) continue;
    testsupport::ToolResult list = RunTool({"pdfimages", "-list", file.string()});
    std::istringstream lines(list.Output);
    std::string line;
    int firstOnPage = -1, lastPage = -1;
    while (std::getline(lines, line)) {
      std::istringstream f(line);
      int page, num, width, height, comps, bpc, obj;
      std::string type, color, enc;
      // The heading and the dashed line of the list do not parse as numbers and are passed over
      // here.
      if (!(f >> page >> num >> type >> width >> height >> color >> comps >> bpc >> enc)) continue;
      std::string interp;
      f >> interp >> obj;
      // The list numbers images through the whole document, but a run on one page starts again at
      // 0. This comes before the filter below because images of other kinds take numbers too: if a
      // page starts at 7, image 9 is img-002.
      if (page != lastPage) {
        lastPage = page;
        firstOnPage = num;
      }
      if (enc != "ccitt" || type != "image") continue;
      std::string dict = RunTool({"qpdf", "--show-object=" + std::to_string(obj), file.string()}).Output;
      auto number = [&](const char* AKey, int32_t ADefault) {
        std::smatch v;
        std::regex re(std::string("/") + AKey + R"(\s+(-?\d+))");
        return std::regex_search(dict, v, re) ? std::atoi(v[1].str().c_str()) : ADefault;
      };
      auto flag = [&](const char* AKey, bool ADefault) {
        // Relies on qpdf printing one space between key and value; a key that is absent takes the
        // default.
        if (dict.find(std::string("/") + AKey + " true") != std::string::npos) return true;
        if (dict.find(std::string("/") + AKey + " false") != std::string::npos) return false;
        return ADefault;
      };
      TParams p;
      p.K = number("K", 0);
      p.Columns = number("Columns", 1728);
      p.Rows = number("Rows", 0);
      p.BlackIs1 = flag("BlackIs1", false);
      p.ByteAlign = flag("EncodedByteAlign", false);
      p.EndOfBlock = flag("EndOfBlock", true);
      p.EndOfLine = flag("EndOfLine", false);
      std::string raw = RunTool({"qpdf", "--show-object=" + std::to_string(obj), "--raw-stream-data",
                                 file.string()}).Output;
      std::string prefix = (dir / "img").string();
      RunTool({"pdfimages", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), prefix});
      char name[32];
      std::snprintf(name, sizeof(name), "img-%03d.pbm", num - firstOnPage);
      std::string pbm = ReadFile(dir / name);
      // The name is worked out from the list, so this confirms that a 1-bit image was written
      // under it before its header is cut off.
      ASSERT_EQ(pbm.rfind("P4\n", 0), 0u) << file << " " << obj;
      size_t eol = pbm.find('\n', 3);
      TBitmap reference{width, height, pbm.substr(eol + 1)};
      // pdfimages writes what DeviceGray shows, 1 bits of the PBM where the decoded bits
      // are 0, so with BlackIs1 the picture comes out inverted there as it does on screen.
      ExpectSameImage(Decode(raw, p), false, reference,
                      file.filename().string() + " object " + std::to_string(obj));
      ++checked;
    }
  }
  // Without this the test would pass even if the list format changed and no image was compared.
  EXPECT_GT(checked, 0);
}

}  // namespace
