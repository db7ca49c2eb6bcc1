// The JBIG2 adapter against the jbig2dec program on the same segments. The segments are
// put together here around MMR (T.6) data that libtiff's encoder made: a generic region
// for a page on its own, and a pattern dictionary in the global segments with a
// halftone region in the page that uses it.
#include "engine/objects/JBIG2Adapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDBaseObject.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using codectest::Le;
using codectest::MemSource;
using codectest::ReadByChar;
using codectest::TBitmap;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The stream takes over the page source but gets only a plain pointer to the globals. These stay
// owned here and are declared first, so they are destroyed after the stream. Decoding errors
// surface while reading and leave this function as exceptions.
std::string Decode(const std::string& APage, const std::string* AGlobals = nullptr) {
  std::unique_ptr<TkxStream> globals = AGlobals ? MemSource(*AGlobals) : nullptr;
  TkxJBIG2Stream s(MemSource(APage).release(), globals.get(), true, true);
  s.Reset();
  return ReadByChar(s);
}

// Most significant byte first, as JBIG2 stores its numbers: Be32(300) gives 00 00 01 2C.
std::string Be32(uint32_t A) {
  return {static_cast<char>(A >> 24), static_cast<char>(A >> 16), static_cast<char>(A >> 8),
          static_cast<char>(A)};
}
std::string Be16(uint32_t A) { return {static_cast<char>(A >> 8), static_cast<char>(A)}; }

// A segment with a one-byte page association; AReferred are segment numbers below 256.
std::string Segment(uint32_t ANumber, int AType, const std::vector<uint8_t>& AReferred, int APage,
                    const std::string& AData) {
  std::string s = Be32(ANumber);
  s += static_cast<char>(AType);
  // The count of referred segments sits in the top three bits, so one reference gives 0x20. This
  // short form holds at most four; a longer list would need another header layout.
  s += static_cast<char>(AReferred.size() << 5);
  for (uint8_t r : AReferred) s += static_cast<char>(r);
  s += static_cast<char>(APage);
  return s + Be32(static_cast<uint32_t>(AData.size())) + AData;
}

// Nineteen bytes: size, two resolutions left at 0 for unknown, flags and striping. Flags of 0 make
// the page start out white, which the blank page tests depend on.
std::string PageInfo(uint32_t AWidth, uint32_t AHeight) {
  return Be32(AWidth) + Be32(AHeight) + Be32(0) + Be32(0) + std::string(1, '\0') + Be16(0);
}

// Seventeen bytes: size, position and the combination operator. Position 0,0 puts the region in
// the top left corner, and operator 0 combines it with the page by OR.
std::string RegionInfo(uint32_t AWidth, uint32_t AHeight) {
  return Be32(AWidth) + Be32(AHeight) + Be32(0) + Be32(0) + std::string(1, '\0');
}

// Packs pixels with the leftmost in the highest bit and 1 for black: x = 10 sets 0x20 in the
// second byte of its row. APixel is a plain function pointer, so a lambda passed here cannot
// capture.
TBitmap MakeBitmap(int AWidth, int AHeight, bool (*APixel)(int, int)) {
  TBitmap b{AWidth, AHeight, std::string()};
  b.Rows.assign(b.RowBytes() * AHeight, '\0');
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      if (APixel(x, y)) b.Rows[y * b.RowBytes() + x / 8] |= static_cast<char>(0x80 >> (x % 8));
  return b;
}

// T.6 data for a bitmap, from libtiff's Group 4 encoder (the strip of a one-strip TIFF).
std::string MMR(const TempDir& ADir, const TBitmap& AB) {
  // The file names are fixed, so a second call with the same directory overwrites the files of the
  // first. The result is returned as a string and is not affected.
  WriteFile(ADir / "in.pbm", "P4\n" + std::to_string(AB.Width) + " " + std::to_string(AB.Height) +
                                 "\n" + AB.Rows);
  EXPECT_EQ(RunTool({"ppm2tiff", (ADir / "in.pbm").string(), (ADir / "plain.tif").string()}).ExitCode, 0);
  // The huge rows-per-strip value keeps the image in one strip. With several strips the tags read
  // below would hold the offset of a table instead of the data.
  EXPECT_EQ(RunTool({"tiffcp", "-c", "g4", "-r", "1000000", (ADir / "plain.tif").string(),
                     (ADir / "g4.tif").string()})
                .ExitCode,
            0);
  std::string tiff = ReadFile(ADir / "g4.tif");
  // Reads the TIFF as little-endian: bytes 4 to 7 give the offset of the directory, which starts
  // with a two-byte entry count followed by entries of 12 bytes.
  uint32_t ifd = Le(tiff, 4, 4), n = Le(tiff, ifd, 2), offset = 0, count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    size_t e = ifd + 2 + i * 12;
    uint32_t tag = Le(tiff, e, 2), type = Le(tiff, e + 2, 2);
    // Type 3 is a 16-bit value and fills only the first two bytes of the value field.
    uint32_t value = type == 3 ? Le(tiff, e + 8, 2) : Le(tiff, e + 8, 4);
    // Tag 273 is the strip's offset and tag 279 its byte count. If they are not found both stay 0
    // and the result is empty.
    if (tag == 273) offset = value;
    if (tag == 279) count = value;
  }
  return tiff.substr(offset, count);
}

// A page of one immediate lossless generic region, MMR-coded.
std::string GenericPage(const TempDir& ADir, const TBitmap& AB, int APage, uint32_t AFirstSegment) {
  // The flag byte 01 selects MMR coding, so the coded data follows at once with no template pixels
  // in between.
  std::string region = RegionInfo(AB.Width, AB.Height) + std::string(1, '\x01') + MMR(ADir, AB);
  // Type 48 is the page information, 39 the region and 49 the end of the page. The page uses three
  // segment numbers from AFirstSegment on, so a page that follows must start three higher.
  return Segment(AFirstSegment, 48, {}, APage, PageInfo(AB.Width, AB.Height)) +
         Segment(AFirstSegment + 1, 39, {}, APage, region) +
         Segment(AFirstSegment + 2, 49, {}, APage, "");
}

// jbig2dec's PBM of the same data (1 for black, rows padded to bytes).
TBitmap JBIG2Dec(const TempDir& ADir, const std::string& APage, const std::string* AGlobals) {
  WriteFile(ADir / "page.jb2", APage);
  // The -e option reads bare segments without a JBIG2 file header, as a PDF embeds them. The
  // globals have to come before the page on the command line.
  std::vector<std::string> args{"jbig2dec", "-q", "-e", "-t", "pbm", "-o", (ADir / "ref.pbm").string()};
  if (AGlobals) {
    WriteFile(ADir / "globals.jb2", *AGlobals);
    args.push_back((ADir / "globals.jb2").string());
  }
  args.push_back((ADir / "page.jb2").string());
  testsupport::ToolResult r = RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::string pbm = ReadFile(ADir / "ref.pbm");
  TBitmap b;
  size_t pos = 3;
  // stoi overwrites pos with the number of characters it used, so the three of "P4\n" are added
  // back afterwards. For "P4\n61 23\n" that gives 2 + 3 = 5, the space; the second stoi uses 3
  // characters including the space, and one more for the line end leads to the pixels at 9.
  b.Width = std::stoi(pbm.substr(pos), &pos);
  pos += 3;
  size_t used;
  b.Height = std::stoi(pbm.substr(pos), &used);
  pos += used + 1;
  b.Rows = pbm.substr(pos);
  return b;
}

// Our bytes are the bitmap inverted: 0 bits for black.
void ExpectInverted(const std::string& AOurs, const TBitmap& AExpected, const std::string& AWhat) {
  // The loop indexes AOurs by the expected size, so a wrong length has to stop here. The assertion
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(AOurs.size(), AExpected.RowBytes() * AExpected.Height) << AWhat;
  int mismatches = 0;
  for (int y = 0; y < AExpected.Height; ++y)
    for (int x = 0; x < AExpected.Width; ++x) {
      bool ourBlack = !((static_cast<uint8_t>(AOurs[y * AExpected.RowBytes() + x / 8]) >> (7 - x % 8)) & 1);
      // The counter moves only on a difference, because && stops before it otherwise. Three pixels
      // are reported singly and the total appears at the end.
      if (ourBlack != AExpected.Black(x, y) && ++mismatches <= 3)
        ADD_FAILURE() << AWhat << ": pixel " << x << "," << y;
    }
  EXPECT_EQ(mismatches, 0) << AWhat;
}

bool Strokes(int x, int y) { return (x / 3 + y) % 5 == 0 || (x > 20 && x < 40 && y % 9 < 4); }
bool Other(int x, int y) { return (x + y) % 7 < 2; }

class JBIG2AgainstJbig2dec : public ::testing::Test {
protected:
  // The tools are checked in SetUp because a skip there keeps the test body from running.
  void SetUp() override {
    for (const char* tool : {"jbig2dec", "ppm2tiff", "tiffcp"})
      PD_SKIP_WITHOUT_TOOL(tool);
  }
  TempDir FDir;
};

TEST_F(JBIG2AgainstJbig2dec, GenericRegionPageWithoutGlobals) {
  // A width of 61 leaves three padding bits in each row. ExpectInverted looks only at real pixels,
  // so their value does not matter.
  TBitmap b = MakeBitmap(61, 23, Strokes);
  std::string page = GenericPage(FDir, b, 1, 0);
  std::string ours = Decode(page);
  ExpectInverted(ours, JBIG2Dec(FDir, page, nullptr), "jbig2dec");
  // The comparison with the source bitmap catches a fault that both decoders would show alike,
  // such as a wrongly built segment.
  ExpectInverted(ours, b, "original");
}

TEST_F(JBIG2AgainstJbig2dec, OnlyTheFirstPageIsRead) {
  // The pages differ in size, so data from the second would change the length: page 1 needs 4 * 10
  // = 40 bytes, page 2 needs 7 * 40 = 280.
  TBitmap first = MakeBitmap(30, 10, Strokes), second = MakeBitmap(50, 40, Other);
  std::string data = GenericPage(FDir, first, 1, 0) + GenericPage(FDir, second, 2, 3);
  ExpectInverted(Decode(data), first, "page 1");
}

TEST_F(JBIG2AgainstJbig2dec, HalftoneRegionUsesPatternsFromTheGlobals) {
  constexpr int kCell = 8, kGridW = 5, kGridH = 3;
  // Pattern 0 white, pattern 1 a black frame; the grey plane picks one per cell.
  TBitmap patterns = MakeBitmap(2 * kCell, kCell, [](int x, int y) {
    return x >= kCell && (x == kCell || x == 2 * kCell - 1 || y == 0 || y == kCell - 1);
  });
  // With two patterns one bit per cell is enough to choose, so the grey data is a single bitmap of
  // 5 x 3.
  TBitmap grid = MakeBitmap(kGridW, kGridH, [](int x, int y) { return (x + y) % 2 == 0; });
  // After the MMR flag and the cell size comes the largest pattern index, 1, not the number of
  // patterns.
  std::string dict = std::string(1, '\x01') + static_cast<char>(kCell) + static_cast<char>(kCell) +
                     Be32(1) + MMR(FDir, patterns);
  // Type 16 is a pattern dictionary. Page 0 marks it as belonging to no single page, as global
  // segments must.
  std::string globals = Segment(0, 16, {}, 0, dict);
  // The grid vector is in 1/256 pixel, so kCell * 256 = 2048 moves 8 pixels per column with no
  // slant. Both grid offsets are 0.
  std::string halftone = RegionInfo(kGridW * kCell, kGridH * kCell) + std::string(1, '\x01') +
                         Be32(kGridW) + Be32(kGridH) + Be32(0) + Be32(0) + Be16(kCell * 256) +
                         Be16(0) + MMR(FDir, grid);
  // Segment numbers run on from the globals, where the dictionary has number 0; the {0} in the
  // halftone segment refers to it.
  std::string page = Segment(1, 48, {}, 1, PageInfo(kGridW * kCell, kGridH * kCell)) +
                     Segment(2, 23, {0}, 1, halftone) + Segment(3, 49, {}, 1, "");
  std::string ours = Decode(page, &globals);
  ExpectInverted(ours, JBIG2Dec(FDir, page, &globals), "jbig2dec");
  // Works out the image without a decoder: pixel (16, 3) lies in cell (2, 0) at column 0 of the
  // frame and is black, while (17, 3) is inside the frame and white.
  TBitmap expected = MakeBitmap(kGridW * kCell, kGridH * kCell, [](int x, int y) {
    int cx = x / kCell, cy = y / kCell, px = x % kCell, py = y % kCell;
    return (cx + cy) % 2 == 0 && (px == 0 || px == kCell - 1 || py == 0 || py == kCell - 1);
  });
  ExpectInverted(ours, expected, "tiled patterns");
}

TEST(JBIG2Adapter, BlankPageOfTenByTwoGivesFourWhiteBytes) {
  // Ten pixels take two bytes per row, so two rows make four. The six padding bits of each row are
  // expected to be 1 too.
  std::string page = Segment(0, 48, {}, 1, PageInfo(10, 2)) + Segment(1, 49, {}, 1, "");
  EXPECT_EQ(Decode(page), std::string(4, '\xFF'));
}

TEST(JBIG2Adapter, ResetReadsTheSameBytesAgain) {
  std::string page = Segment(0, 48, {}, 1, PageInfo(16, 3)) + Segment(1, 49, {}, 1, "");
  TkxJBIG2Stream s(MemSource(page).release(), nullptr, true, true);
  EXPECT_EQ(s.GetType(), stJBIG2);
  EXPECT_TRUE(s.isWhiteHigh());
  s.Reset();
  EXPECT_EQ(s.LookChar(), 255);
  EXPECT_EQ(ReadByChar(s), std::string(6, '\xFF'));
  EXPECT_EQ(s.GetChar(), -1);
  s.Reset();
  EXPECT_EQ(ReadByChar(s), std::string(6, '\xFF'));
  // The decoder has already read the source, so this comparison holds only if the source delivers
  // its bytes from the start again.
  TkxStream* raw = s.Stream();
  std::string undecoded;
  for (int32_t c; (c = raw->GetChar()) >= 0;) undecoded += static_cast<char>(c);
  EXPECT_EQ(undecoded, page);
}

TEST(JBIG2Adapter, StreamWithoutDecoderIsEmpty) {
  // This shorter constructor sets up no decoder. The bytes of the source must then not leak out,
  // neither through GetChar nor as raw bytes.
  TkxJBIG2Stream s(MemSource("anything").release(), true);
  s.Reset();
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.ReadRawChar(), -1);
}

TEST(JBIG2Adapter, DecodeArrayStartingWithOneClearsWhiteIsHigh) {
  TkxJBIG2Stream s(MemSource("").release(), true);
  TkxPDArray keep;
  keep.Add(std::make_unique<TkxPDInteger>(0));
  keep.Add(std::make_unique<TkxPDInteger>(1));
  s.SetDecodeArray(&keep);
  EXPECT_TRUE(s.isWhiteHigh());
  // Mixes a real and an integer on purpose: the first number decides, whatever its type.
  TkxPDArray flip;
  flip.Add(std::make_unique<TkxPDReal>(1.0));
  flip.Add(std::make_unique<TkxPDInteger>(0));
  s.SetDecodeArray(&flip);
  EXPECT_FALSE(s.isWhiteHigh());
}

TEST(JBIG2Adapter, DataWithoutAPageRaisesTheLibrarysError) {
  // The explicit length is needed because the text begins with zero bytes, at which a plain C
  // string would end.
  for (const std::string& data : {std::string(), std::string("\x00\x00\x00\x00\xFF\xFF", 6),
                                  std::string(40, '\xA5')}) {
    TkxJBIG2Stream s(MemSource(data).release(), nullptr, true, true);
    // Reset must not throw even on bad data; the error belongs to the first read.
    s.Reset();
    EXPECT_THROW(s.GetChar(), StreamExceptions::ExInvalidStream);
  }
}

TEST(JBIG2Adapter, HugePageIsStoppedByTheMemoryBound) {
  // A row of 0x7FFFFFF0 pixels takes 268435454 bytes, and there are over two billion rows, so the
  // product does not fit into 32 bits.
  std::string page = Segment(0, 48, {}, 1, PageInfo(0x7FFFFFF0, 0x7FFFFFF0)) + Segment(1, 49, {}, 1, "");
  TkxJBIG2Stream s(MemSource(page).release(), nullptr, true, true);
  s.Reset();
  EXPECT_THROW(s.GetChar(), StreamExceptions::ExInvalidStream);
}

// ---- Counts that no region could hold or no data could code

// The file of one page whose JBIG2 image (399 x 400) holds a symbol dictionary and a
// text region that claims 389,808,383 symbol instances; the library, left to it, decodes
// them for minutes.
std::filesystem::path InstanceBombFile() { return testsupport::CorpusDir().parent_path() / "fixtures" / "jbig2-instance-bomb.pdf"; }

// AData with the only occurrence of AFrom replaced by ATo (of the same length).
std::string Patched(std::string AData, const std::string& AFrom, const std::string& ATo) {
  // The replacement must have the same length, because the offsets and lengths stored in the file
  // would no longer fit otherwise. A second occurrence fails the test, since the wrong one might
  // be patched.
  const size_t at = AData.find(AFrom);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(AData.find(AFrom, at + 1), std::string::npos);
  if (at != std::string::npos) AData.replace(at, AFrom.size(), ATo);
  return AData;
}

// The image's decoded bytes through the engine: the file loaded, object 5 read.
std::string ReadImage(const std::string& APdf) {
  // Declared before the document, so it is still alive when the document is destroyed.
  rtl::TMemoryStream file;
  file.Write(APdf.data(), static_cast<int64_t>(APdf.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&file, "");
  doc.GetDocRoot();
  auto* image = dynamic_cast<TkxPDStream*>(doc.GetObject(5));
  // A different exception type from the decoder's, so a missing image cannot pass for a refusal.
  if (!image || !image->GetStream()) throw std::runtime_error("no image stream");
  image->Reset();
  return ReadByChar(*image->GetStream());
}

// Make receives the bytes of the file and returns the variant to read; Refusal is the exact
// message expected.
struct TBombCase {
  const char* Name;
  std::string (*Make)(const std::string& AFile);
  const char* Refusal;  // null: decoded
};

const std::string kInstances = Be32(389808383);
// The symbol dictionary's flags (Huffman), exported and new symbol counts: 4 and 4.
const std::string kSymbolCounts = Be16(1) + Be32(4) + Be32(4);

// The instance cases sit on both sides of the limit: 399 * 400 = 159600, one per pixel, still
// decodes, and 159601 is refused. The last case exports five symbols where only four are new.
const TBombCase kBombCases[] = {
    {"AsItStands", [](const std::string& F) { return F; }, ErrJBIG2InstancesRefused},
    {"OneInstancePerPixel", [](const std::string& F) { return Patched(F, kInstances, Be32(399 * 400)); }, nullptr},
    {"OneInstanceMoreThanPixels", [](const std::string& F) { return Patched(F, kInstances, Be32(399 * 400 + 1)); },
     ErrJBIG2InstancesRefused},
    {"BlownUpSymbolDictionary",
     [](const std::string& F) { return Patched(F, kSymbolCounts, Be16(1) + Be32(5000000) + Be32(5000000)); },
     ErrJBIG2SymbolsRefused},
    {"SymbolDictionaryExportsWhatItLacks",
     [](const std::string& F) { return Patched(F, kSymbolCounts, Be16(1) + Be32(5) + Be32(4)); },
     ErrJBIG2SymbolsRefused},
};

class JBIG2Bomb : public testing::TestWithParam<TBombCase> {};

TEST_P(JBIG2Bomb, IsRefusedQuicklyOrDecoded) {
  PD_SKIP_WITHOUT_CORPUS();
  const TBombCase& c = GetParam();
  const std::string pdf = c.Make(ReadFile(InstanceBombFile()));
  // Started after the file is read and patched, so that only loading and decoding count.
  const auto start = std::chrono::steady_clock::now();
  if (c.Refusal) {
    // Written out instead of using EXPECT_THROW because the message is compared too: a refusal for
    // another reason must not pass.
    try {
      ReadImage(pdf);
      ADD_FAILURE() << "decoded";
    } catch (const StreamExceptions::ExInvalidStream& e) {
      EXPECT_EQ(std::string(e.what()), c.Refusal);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    return;
  }
  const std::string ours = ReadImage(pdf);
  // A row of 399 pixels takes 50 bytes.
  EXPECT_EQ(ours.size(), size_t{50} * 400);
  // The same data through the library's own program.
  PD_SKIP_WITHOUT_TOOL("jbig2dec");
  TempDir dir;
  // Finds the first "stream" line after the filter name and skips its seven characters to reach
  // the data. Patching keeps lengths, so the 580 bytes taken below fit the patched file too.
  const size_t data = pdf.find("stream\n", pdf.find("/JBIG2Decode")) + 7;
  ExpectInverted(ours, JBIG2Dec(dir, pdf.substr(data, 580), nullptr), "jbig2dec");
}

// The case names become part of the test names, so they must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, JBIG2Bomb, testing::ValuesIn(kBombCases),
                         [](const testing::TestParamInfo<TBombCase>& AInfo) { return AInfo.param.Name; });

// The inputs that once held the decoder for minutes, in the fuzz target's form (the
// globals' length, little-endian, all ones for none; the globals; the page).
TEST(JBIG2Bomb, FuzzRegressionsEndQuickly) {
  const std::filesystem::path dir = testsupport::SourceDir() / "fuzz/regressions/jbig2";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string input = ReadFile(entry.path());
    // Four bytes are needed for the length, and input.size() - 4 below would wrap around on a
    // shorter file.
    ASSERT_GE(input.size(), 4u);
    const uint32_t length = static_cast<uint32_t>(Le(input, 0, 4));
    // All ones is larger than the rest of the input and so means no globals, as does any other
    // length that does not fit. With length 10 the globals are bytes 4 to 13 and the page starts
    // at 14.
    const bool hasGlobals = length <= input.size() - 4;
    const std::string globals = hasGlobals ? input.substr(4, length) : std::string();
    const std::string page = input.substr(4 + (hasGlobals ? length : 0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Decode(page, hasGlobals ? &globals : nullptr), StreamExceptions::ExInvalidStream)
        << entry.path();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << entry.path();
    ++count;
  }
  // Keeps the test from passing on an almost empty directory.
  EXPECT_GE(count, 3);
}

TEST(JBIG2Bomb, PageDrawsWithoutTheImage) {
  PD_SKIP_WITHOUT_CORPUS();
  const std::filesystem::path pdrender = testsupport::BuiltProgram("pdrender");
  if (pdrender.empty()) PD_SKIP_OR_FAIL("pdrender is not built");
  TempDir dir;
  const auto start = std::chrono::steady_clock::now();
  const testsupport::ToolResult r =
      RunTool({pdrender.string(), InstanceBombFile().string(), "--dpi", "36", "--out", (dir / "page").string()});
  // A refused image must not fail the whole page: the program still has to exit with 0 and write
  // its file. What the picture shows is not checked.
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(std::filesystem::exists(dir / "page-1.png"));
}

}  // namespace
