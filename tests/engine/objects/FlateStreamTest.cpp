// The inflater against zlib: random data at every level and strategy, the block kinds
// and header checks, damaged data, rereads, the decoded-size bound and the encoder.
#include "engine/objects/FlateStream.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/objects/DecodeLimits.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/engine/objects/CorpusStreams.h"

using namespace pdcore;
using codectest::NewSource;

namespace {

// Each call builds a new stream, so no decoder state carries over between inputs. Bad input shows
// up as a short or empty result, which is what the damage tests rely on.
std::string Inflate(const std::string& AData, bool AByChar = false) {
  TkxFlateStream fs(NewSource(AData), 1, 1, 1, 8, true);
  fs.Reset();
  return AByChar ? codectest::ReadByChar(fs) : codectest::ReadAll(fs);
}

// Takes digits in pairs; a single digit left at the end is dropped, and a pair that does not start
// with a hex digit makes std::stoi throw.
std::string Hex(const std::string& AHex) {
  std::string out;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(AHex.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

TEST(FlateDecode, MatchesZlibAtEveryLevelAndStrategy) {
  // The strategies force different kinds of code: Z_FIXED the fixed Huffman tables, Z_HUFFMAN_ONLY
  // literals without matches, Z_RLE matches at distance 1 only. Level 0 adds stored blocks.
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  // 40000 and 300000 are larger than the 32768-byte window of deflate, so the window has to wrap.
  // Ten levels, five strategies and five sizes make 250 cases.
  const size_t sizes[] = {0, 1, 100, 40000, 300000};
  uint32_t seed = 1;
  for (int level = 0; level <= 9; ++level)
    for (int strategy : strategies)
      for (size_t size : sizes) {
        // The seed moves on with each case, so the data differs between cases but is the same in
        // each run.
        std::string data = codectest::MixedData(size, seed++);
        std::string z = codectest::ZlibCompress(data, level, strategy);
        ASSERT_EQ(Inflate(z), data) << "level " << level << " strategy " << strategy << " size " << size;
      }
}

TEST(FlateDecode, ByteReadsEqualBlockReads) {
  std::string data = codectest::MixedData(100000, 7);
  std::string z = codectest::ZlibCompress(data, 6);
  EXPECT_EQ(Inflate(z, true), data);
}

TEST(FlateDecode, IncompressibleAndHighlyRepetitiveData) {
  std::mt19937 rng(3);
  // Noise that cannot be compressed and a long run of one byte are the two extremes: almost no
  // matches against almost nothing but matches.
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  EXPECT_EQ(Inflate(codectest::ZlibCompress(noise, 9)), noise);
  std::string zeros(3 << 20, '\0');
  EXPECT_EQ(Inflate(codectest::ZlibCompress(zeros, 9)), zeros);
}

TEST(FlateDecode, KnownStreams) {
  struct Case {
    const char* Name;
    std::string Input;
    std::string Expected;
  };
  // A zlib header read as a big-endian number must divide by 31: 78 9C is 30876 = 31 * 996, while
  // 78 9D leaves 1. 78 BB is 31 * 997, so it passes that check and only its dictionary flag (0x20)
  // can reject it. The byte 07 sets the final bit and both type bits. A copy at distance 1 reads
  // bytes it has just written itself.
  const Case cases[] = {
      {"empty input: a final stored block of length 0", Hex("7801010000ffff00000001"), ""},
      {"fixed block: 'a' then distance 1 length 258", Hex("78da4b4c1cf10000d9a86224"), std::string(259, 'a')},
      {"header 78 9C", Hex("789c4b4c1cf10000d9a86224"), std::string(259, 'a')},
      {"bad check value 78 9D", Hex("789d4b4c1cf10000d9a86224"), ""},
      {"compression method 9", Hex("799c4b4c1cf10000d9a86224"), ""},
      {"preset dictionary flag", Hex("78bb4b4c1cf10000d9a86224"), ""},
      {"header cut off", Hex("78"), ""},
      {"block type 3", Hex("789c07"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Inflate(c.Input), c.Expected) << c.Name;
}

TEST(FlateDecode, LongStoredBlockComesOutWhole) {
  // A stored block has a 16-bit length, at most 65535 bytes, so 70000 bytes at level 0 need more
  // than one block.
  std::string data = codectest::MixedData(70000, 11);
  std::string z = codectest::ZlibCompress(data, 0);
  EXPECT_EQ(Inflate(z), data);
}

TEST(FlateDecode, TruncatedDataGivesAPrefix) {
  std::string data = codectest::MixedData(200000, 5);
  std::string z = codectest::ZlibCompress(data, 6);
  // The cuts at 0 and 1 leave no whole header, the one at 2 leaves nothing else, and the last two
  // fall at and inside the four checksum bytes.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{10}, z.size() / 3, z.size() / 2,
                     z.size() - 4, z.size() - 1}) {
    std::string got = Inflate(z.substr(0, cut));
    ASSERT_LE(got.size(), data.size());
    // How much comes out is left open, but a byte that does come out must be right.
    EXPECT_EQ(got, data.substr(0, got.size())) << "cut at " << cut;
  }
  // Without the checksum every byte still comes out.
  EXPECT_EQ(Inflate(z.substr(0, z.size() - 4)), data);
}

TEST(FlateDecode, DamagedDataEndsWithoutFailing) {
  std::mt19937 rng(9);
  std::string data = codectest::MixedData(50000, 13);
  std::string z = codectest::ZlibCompress(data, 6);
  for (int round = 0; round < 300; ++round) {
    std::string bad = z;
    // Changes one to five bytes; round 7, for example, makes three hits. The index starts at 2 to
    // keep the header valid, and the XOR value is 1 to 255, so a hit always alters its byte.
    for (int k = 0; k < 1 + round % 5; ++k) bad[2 + rng() % (bad.size() - 2)] ^= static_cast<char>(1 + rng() % 255);
    std::string got = Inflate(bad);
    EXPECT_LE(got.size(), TkxDecodeLimits::GetMaxDecodedSize());
  }
  // Pure noise behind a valid header.
  for (int round = 0; round < 200; ++round) {
    std::string noise = Hex("789c");
    for (int i = 0; i < 2000; ++i) noise.push_back(static_cast<char>(rng()));
    // The output of noise cannot be predicted, so the result is dropped; the call only has to
    // return.
    Inflate(noise);
  }
}

TEST(FlateDecode, ResetRereadsTheSameBytes) {
  std::string data = codectest::MixedData(300000, 17);
  TkxFlateStream fs(NewSource(codectest::ZlibCompress(data, 6)), 1, 1, 1, 8, true);
  fs.Reset();
  // Stops in the middle of the data, so the Reset that follows must discard a half-used window as
  // well as rewind the source. The later Reset starts from the end of the data instead.
  std::string part = codectest::ReadByChar(fs, 12345);
  fs.Reset();
  EXPECT_EQ(codectest::ReadAll(fs), data);
  fs.Reset();
  EXPECT_EQ(codectest::ReadAll(fs), data);
  EXPECT_EQ(part, data.substr(0, 12345));
}

TEST(FlateDecode, ReadsWithoutResetToo) {
  std::string data = codectest::MixedData(1000, 19);
  TkxFlateStream fs(NewSource(codectest::ZlibCompress(data, 6)), 1, 1, 1, 8, true);
  // There is no Reset before this read, so the first read itself has to deal with the header.
  EXPECT_EQ(codectest::ReadAll(fs), data);
}

TEST(FlateDecode, LookCharDoesNotConsume) {
  TkxFlateStream fs(NewSource(codectest::ZlibCompress("xyz", 6)), 1, 1, 1, 8, true);
  fs.Reset();
  EXPECT_EQ(fs.LookChar(), 'x');
  EXPECT_EQ(fs.LookChar(), 'x');
  EXPECT_EQ(fs.GetChar(), 'x');
  EXPECT_EQ(fs.GetChar(), 'y');
  EXPECT_EQ(fs.GetChar(), 'z');
  EXPECT_EQ(fs.GetChar(), -1);
  EXPECT_EQ(fs.GetChar(), -1);
  EXPECT_EQ(fs.LookChar(), -1);
  auto* dec = static_cast<TkxFlateDecode*>(fs.GetDecoder());
  fs.Reset();
  EXPECT_EQ(dec->LookChar(), 'x');
  // On this decoder ReadRawChar gives a decoded byte and consumes it, as the 'y' that follows
  // shows.
  EXPECT_EQ(dec->ReadRawChar(), 'x');
  EXPECT_EQ(dec->GetChar(), 'y');
}

TEST(FlateDecode, BombStopsAtTheBound) {
  // 64 MiB of zeros compress to about 64 KB.
  std::string z = codectest::ZlibCompress(std::string(64u << 20, '\0'), 9);
  ASSERT_LT(z.size(), 100000u);
  // The bound is static and shared by the whole process, so it is put back before the results are
  // checked. Setting 0 restores the default, which the check on kDefaultMaxDecodedSize confirms.
  TkxDecodeLimits::SetMaxDecodedSize(1u << 20);
  std::string got = Inflate(z);
  TkxDecodeLimits::SetMaxDecodedSize(0);
  EXPECT_EQ(got.size(), size_t{1} << 20);
  EXPECT_EQ(TkxDecodeLimits::GetMaxDecodedSize(), TkxDecodeLimits::kDefaultMaxDecodedSize);
  // A reset decoder starts decoding at its first read, under the bound of its reset.
  TkxFlateStream fs(NewSource(z), 1, 1, 1, 8, true);
  // The stream already exists when the bound drops, and the bound is raised again before the first
  // read. Only a limit picked up in Reset gives 1 MiB here, so the order of these calls matters.
  TkxDecodeLimits::SetMaxDecodedSize(1u << 20);
  fs.Reset();
  TkxDecodeLimits::SetMaxDecodedSize(0);
  EXPECT_EQ(codectest::ReadAll(fs).size(), size_t{1} << 20);
}

TEST(FlateEncode, WritesAZlibStreamThatDecodesBack) {
  auto* mem = new rtl::TMemoryStream();
  std::string zeros(100000, '\0');
  mem->Write(zeros.data(), static_cast<int64_t>(zeros.size()));
  TkxFlateStream enc(new TkxMemoryStream(mem, 0, 0, false, true), 1, 1, 1, 8, true);
  rtl::TMemoryStream outMem;
  TkxMemoryStream out(&outMem, 0, 0, false, false);
  // This overload compresses what the source holds into out. The count of 0 does not limit it: all
  // 100000 bytes are expected back.
  uint32_t size = enc.Write(&out, 0);
  ASSERT_GT(size, 2u);
  EXPECT_EQ(size, outMem.GetSize());
  std::string packed(reinterpret_cast<const char*>(outMem.GetMemory()), outMem.GetSize());
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);
  EXPECT_EQ(Inflate(packed), zeros);
  // Decoding with zlib as well keeps a mistake shared by the engine's own encoder and decoder from
  // cancelling out.
  EXPECT_EQ(codectest::ZlibInflate(packed), zeros);
}

TEST(FlateEncode, ByteStringWriteCompressesIntoTheSource) {
  rtl::TMemoryStream mem;
  TkxFlateStream enc(new TkxMemoryStream(&mem, 0, 0, false, false), 1, 1, 1, 8, true);
  std::string text = codectest::MixedData(5000, 23);
  // Here the text is the input and the source receives the output; the return value is the
  // compressed size, not the length of the text.
  uint32_t n = enc.Write(text);
  EXPECT_EQ(n, mem.GetSize());
  std::string packed(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
  EXPECT_EQ(codectest::ZlibInflate(packed), text);
}

// The writer keeps one deflate state and resets it for each stream: every stream still
// comes out as a fresh zlib stream at the fastest level would write it, whatever came
// before (longer than one buffer, empty, tiny).
TEST(FlateEncode, EachStreamIsWrittenAsIfAlone) {
  for (const std::string& text : {codectest::MixedData(200000, 5), std::string(), std::string("BT /FHelv 10 Tf ET"),
                                  codectest::MixedData(70000, 9), std::string("q Q")}) {
    rtl::TMemoryStream mem;
    TkxFlateStream enc(new TkxMemoryStream(&mem, 0, 0, false, false), 1, 1, 1, 8, true);
    const uint32_t written = enc.Write(text);
    ASSERT_EQ(written, mem.GetSize());
    const std::string packed(reinterpret_cast<const char*>(mem.GetMemory()), mem.GetSize());
    // Compares the compressed bytes, not the decoded text, because leftovers of an earlier stream
    // could still decode correctly. This also ties the encoder to level 1.
    EXPECT_EQ(packed, codectest::ZlibCompress(text, 1)) << text.size();
  }
}

TEST(FlateStream, ReportsItsKind) {
  TkxFlateStream fs(NewSource(""), 1, 1, 1, 8, true);
  EXPECT_EQ(fs.GetType(), stFlate);
  EXPECT_EQ(fs.GetSize(), 0);
}

TEST(FlateDecode, MatchesZlibOnCorpusStreams) {
  PD_SKIP_WITHOUT_CORPUS();
  size_t compared = 0, bytes = 0;
  for (const auto& s : codectest::CorpusStreams()) {
    // Only streams with FlateDecode as their single filter qualify; with a longer chain the
    // decoded bytes would not be comparable in this way.
    if (codectest::FilterNames(s.DictText) != std::vector<std::string>{"FlateDecode"}) continue;
    bool complete = false;
    std::string expected = codectest::ZlibInflate(s.Data, &complete);
    std::string got = Inflate(s.Data);
    if (complete) {
      ASSERT_EQ(got, expected) << s.File << " object " << s.ObjNumber;
      ++compared;
      bytes += got.size();
    } else {
      // Damaged data: what both decoders produce agrees as far as zlib got.
      EXPECT_EQ(got.substr(0, std::min(got.size(), expected.size())), expected.substr(0, std::min(got.size(), expected.size())))
          << s.File << " object " << s.ObjNumber;
    }
  }
  // Guards against passing because the filter above let almost nothing through.
  EXPECT_GT(compared, 500u);
  std::cout << "compared " << compared << " corpus streams, " << bytes << " bytes\n";
}

// Inputs kept from fuzzing runs (fuzz/flate_fuzz.cpp): the first byte's low bit puts a
// zlib header in front of the rest. Each must decode deterministically, within the
// bound, and as zlib does wherever zlib decodes it completely.
TEST(FlateDecode, FuzzRegressionInputs) {
  const auto dir = codectest::FixtureDir("flate");
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string data = testsupport::ReadFile(entry.path());
    // An empty file has no flag byte, and substr(1) on it would throw.
    if (data.empty()) continue;
    // A first byte of 01 puts 78 9C in front, 02 does not; the flag byte itself is dropped in both
    // cases.
    std::string input = (data[0] & 1 ? std::string("\x78\x9c") : std::string()) + data.substr(1);
    TkxFlateStream fs(NewSource(input), 1, 1, 1, 8, true);
    fs.Reset();
    std::string first = codectest::ReadAll(fs);
    fs.Reset();
    // The first pass read in blocks and this one reads by byte, so it checks both repeatability
    // and the agreement of the two read paths.
    EXPECT_EQ(codectest::ReadByChar(fs), first) << entry.path();
    bool complete = false;
    std::string expected = codectest::ZlibInflate(input, &complete);
    if (complete) {
      EXPECT_EQ(first, expected) << entry.path();
    }
    ++count;
  }
  EXPECT_GT(count, 0u);
}
