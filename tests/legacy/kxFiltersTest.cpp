/*
 * Runs the five stream filters over known vectors, seeded random data and damaged input, comparing
 * decoded bytes and exception texts with what is expected. Random and LzwEncode make the input.
 * The LZW filter answers an encoding request with an empty string, so LzwEncode supplies its
 * packed data. Message and PartialOf turn a raised exception into a string that can be compared.
 * The last test drives the filters through their common base class and accepts either bounded data
 * or an rtl::Exception.
 */
#include "legacy/kxFilters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>

#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

// The standard fixes the output of mt19937, so a size, seed and alphabet give the same bytes on
// every platform and a failure can be repeated. Bytes run from 0 to AAlphabet - 1; a small
// alphabet makes data that compress well.
std::string Random(size_t ASize, unsigned ASeed, int AAlphabet = 256) {
  std::mt19937 gen(ASeed);
  std::string s(ASize, '\0');
  for (char& c : s) c = static_cast<char>(gen() % static_cast<unsigned>(AAlphabet));
  return s;
}

// Catches rtl::Exception and what derives from it; another type escapes and fails the test. The
// fixed text at the end makes a comparison fail when nothing was thrown.
std::string Message(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const rtl::Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// A PDF LZW encoder with early change, written independently of the decoder.
std::string LzwEncode(const std::string& AData) {
  std::string out;
  uint32_t bits = 0;
  int count = 0, width = 9;
  // Packs codes with the high bit first. At most 7 bits wait from the call before, so with a
  // 12-bit code 19 are in use and 32 suffice. Code 256 in 9 bits sends 0x80 and keeps one 0 bit;
  // 45 then makes 0000101101, sending 0x0B and keeping 01.
  auto put = [&](int ACode) {
    bits = (bits << width) | static_cast<uint32_t>(ACode);
    count += width;
    while (count >= 8) {
      out.push_back(static_cast<char>(bits >> (count - 8)));
      count -= 8;
    }
  };
  std::map<std::string, int> dict;
  // Codes 0 to 255 are the single bytes, 256 clears the table and 257 ends the data, so 258 is the
  // first free code.
  int next = 258;
  auto reset = [&]() {
    dict.clear();
    for (int c = 0; c < 256; ++c) dict[std::string(1, static_cast<char>(c))] = c;
    next = 258;
  };
  auto grow = [&]() {
    // The decoder defines each entry one code later than the encoder, so with early
    // change the encoder widens when its next code reaches 512, 1024, 2048.
    ++next;
    if (next == 512) width = 10;
    else if (next == 1024) width = 11;
    else if (next == 2048) width = 12;
  };
  reset();
  put(256);
  std::string s;
  for (char c : AData) {
    // Takes the longest string already in the table. Here s is empty or an entry of the table, and
    // an empty s plus one byte is found at once, so the lookup dict[s] below does not insert
    // anything.
    if (dict.count(s + c)) {
      s += c;
      continue;
    }
    put(dict[s]);
    dict[s + c] = next;
    grow();
    // The clear code still goes out in the old 12-bit width; setting width to 9 before it would
    // put the decoder out of step. The pending byte stays valid, as the fresh table holds every
    // single byte.
    if (next >= 4095) {
      put(256);
      reset();
      width = 9;
    }
    s = std::string(1, c);
  }
  // Only empty input leaves s empty. No entry is added for the last string, but the count must
  // still advance: if it reaches 512 here, the end code has to be written in 10 bits.
  if (!s.empty()) {
    put(dict[s]);
    grow();
  }
  put(257);
  // The 1 to 7 bits left over are moved to the top of a last byte and filled up with zeros.
  if (count > 0) out.push_back(static_cast<char>(bits << (8 - count)));
  return out;
}

}  // namespace

TEST(kxFlateFilter, RoundTripsAtEveryLevelAndZlibAgrees) {
  // A part of four byte values that packs well is followed by random bytes that hardly pack at
  // all.
  const std::string text = Random(50000, 1, 4) + Random(3000, 2);
  TkxFlateFilter f;
  for (int level = 0; level <= 3; ++level) {
    const std::string packed = f.EncodeString(text, level);
    // On entry size is the room in the buffer, and uncompress replaces it with the length written.
    uLongf size = static_cast<uLongf>(text.size());
    std::string check(text.size(), '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())), Z_OK);
    EXPECT_EQ(check, text);
    EXPECT_EQ(f.DecodeString(packed), text);
  }
  EXPECT_LT(f.EncodeString(text, 3).size(), f.EncodeString(text, 0).size());
  EXPECT_EQ(f.DecodeString(""), "");
  // No encoding without a level.
  rtl::TMemoryStream source;
  EXPECT_EQ(f.EncodeStream(source), nullptr);
  EXPECT_EQ(f.EncodeString(std::string_view("x")), "");
}

TEST(kxFlateFilter, DecodesFromPositionZeroIntoANewStream) {
  const std::string text = "Hello, Flate";
  std::string packed(100, '\0');
  uLongf size = 100;
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  packed.resize(size);
  auto source = MemoryStreamOf(packed);
  // Leaves the source at its end, where a decoder reading from the current position would find
  // nothing.
  source->Seek(0, rtl::soEnd);
  auto decoded = TkxFlateFilter().DecodeStream(*source);
  EXPECT_EQ(decoded->GetPosition(), 0);
  EXPECT_EQ(ReadWholeStream(*decoded), text);
}

// Damaged or truncated data: the cut is raised, with what was decoded up to it.
std::string PartialOf(const std::string& APacked) {
  try {
    TkxFlateFilter().DecodeString(APacked);
  } catch (EDecodedDataCut& e) {
    return e.TakePartial();
  }
  // FAIL and the ASSERT macros return without a value, which does not compile in a function
  // returning a string, so the failure is recorded and an empty result follows.
  ADD_FAILURE() << "the cut was not reported";
  return {};
}

TEST(kxFlateFilter, DamagedDataRaisesWithWhatWasDecoded) {
  const std::string text = Random(100000, 3, 16);
  const std::string packed = TkxFlateFilter().EncodeString(text, 2);
  const std::string truncated = PartialOf(packed.substr(0, packed.size() / 2));
  EXPECT_GT(truncated.size(), 0u);
  EXPECT_LT(truncated.size(), text.size());
  // Data cut short must come back as an exact prefix of the text, not merely as a string of
  // plausible length.
  EXPECT_EQ(truncated, text.substr(0, truncated.size()));
  std::string corrupt = packed;
  for (size_t i = packed.size() / 3; i < packed.size() / 3 + 40; ++i) corrupt[i] = static_cast<char>(~corrupt[i]);
  // Inverted bytes may still decode to something before the damage is noticed, so only the size is
  // bounded here, not the content.
  EXPECT_LE(PartialOf(corrupt).size(), text.size() + 70000);
  EXPECT_EQ(PartialOf("not flate at all"), "");
  // The checksum missing: the data are all there, but nothing says they are whole.
  EXPECT_EQ(PartialOf(packed.substr(0, packed.size() - 4)), text);
  try {
    TkxFlateFilter().DecodeString(packed.substr(0, 100));
    FAIL();
  } catch (const EDecodedDataCut& e) {
    EXPECT_NE(std::string(e.what()).find("Damaged Flate data"), std::string::npos) << e.what();
  }
  // Whole data with bytes after its end (a line break inside the stream) decode quietly.
  EXPECT_EQ(TkxFlateFilter().DecodeString(packed + "\r\n"), text);
}

TEST(kxFlateFilter, DecompressionBombIsCutOffAndReported) {
  // 300 MiB of zeros, deflated chunk by chunk.
  z_stream zs{};
  ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
  std::string zeros(1 << 20, '\0'), packed, chunk(1 << 16, '\0');
  // The 299 below is the last round of this loop; change both together or the stream is not
  // finished. The total must also stay above cMaxDecodedSize, or no cut is raised.
  for (int i = 0; i < 300; ++i) {
    zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
    zs.avail_in = static_cast<uInt>(zeros.size());
    // A full output buffer means deflate may hold more, so it is called again until some room is
    // left over. By then it has taken the whole input of this round.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
      zs.avail_out = static_cast<uInt>(chunk.size());
      deflate(&zs, i == 299 ? Z_FINISH : Z_NO_FLUSH);
      packed.append(chunk.data(), chunk.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  // The partial result must stop exactly at the limit, not at the end of the chunk that crossed
  // it.
  EXPECT_EQ(static_cast<int64_t>(PartialOf(packed).size()), cMaxDecodedSize);
}

TEST(kxAsciiHexFilter, Vectors) {
  TkxAsciiHexFilter f;
  struct Case { const char* In; const char* Out; };
  // White space between digits is skipped, and a missing last digit counts as 0, so 414 gives 0x41
  // 0x40, which is "A@". What follows the first end marker is ignored.
  for (Case c : {Case{"4142>", "AB"}, Case{"4 1\n4\t2\r>", "AB"}, Case{"414>", "A@"}, Case{">", ""},
                 Case{"61>ignored>", "a"}}) {
    EXPECT_EQ(f.DecodeString(c.In), c.Out) << c.In;
  }
  // Exception texts are compared letter for letter, so a change of wording in a filter needs the
  // same change here.
  EXPECT_EQ(Message([&] { f.DecodeString("4142"); }), "EndOfData marker is wrong");
  EXPECT_EQ(Message([&] { f.DecodeString(""); }), "EndOfData marker is wrong");
  EXPECT_EQ(Message([&] { f.DecodeString("41G2>"); }), "Illeagal character within stream");
  EXPECT_EQ(f.EncodeString("AB\xFF"), "4142FF>");
  const std::string data = Random(1000, 4);
  EXPECT_EQ(f.DecodeString(f.EncodeString(data)), data);
  auto source = MemoryStreamOf("4142>");
  EXPECT_EQ(ReadWholeStream(*f.DecodeStream(*source)), "AB");
}

TEST(kxAscii85Filter, Vectors) {
  TkxAscii85Filter f;
  EXPECT_EQ(f.EncodeString(""), "~>");
  EXPECT_EQ(f.EncodeString(std::string(4, '\0')), "z~>");
  // The bytes 4D 61 6E 20 form 1298230816, in base 85 the digits 24 73 80 78 61. Adding 33 to each
  // gives "9jqo^". A final group of n bytes is written as n + 1 characters, so "Man" takes four.
  EXPECT_EQ(f.EncodeString("Man "), "9jqo^~>");
  EXPECT_EQ(f.EncodeString("Man"), "9jqo~>");
  EXPECT_EQ(f.DecodeString("9jqo^~>"), "Man ");
  EXPECT_EQ(f.DecodeString("9j qo\n~>"), "Man");
  EXPECT_EQ(f.DecodeString("z~>"), std::string(4, '\0'));
  EXPECT_EQ(f.DecodeString("~>"), "");
  EXPECT_EQ(Message([&] { f.DecodeString("9jzqo~>"); }), "\"z\" found at inappropriate position");
  // One character left after a full group cannot carry a whole byte, so it is refused.
  EXPECT_EQ(Message([&] { f.DecodeString("9jqo^9~>"); }), "Single Final Character");
  EXPECT_EQ(Message([&] { f.DecodeString("9jqo^"); }), "EndOfData marker is wrong");
  EXPECT_EQ(Message([&] { f.DecodeString("9j{o^~>"); }), "Illeagal character within stream");
  EXPECT_EQ(f.DecodeString("uuuuu~>").size(), 4u);  // above 2^32-1: the low 32 bits, no failure
  // Lengths 0 to 39 cover each remainder of a division by four. From 9 bytes on, the second group
  // is zeroed so that a "z" stands in the middle of the data.
  for (size_t n = 0; n < 40; ++n) {
    std::string data = Random(n, static_cast<unsigned>(n));
    if (n > 8) data.replace(4, 4, std::string(4, '\0'));
    EXPECT_EQ(f.DecodeString(f.EncodeString(data)), data) << n;
  }
  // Short final groups of very high or low bytes show whether the padding of the missing
  // characters rounds to the right value.
  for (const std::string tail : {"\xFF", "\xFF\xFF", "\xFF\xFF\xFF", "\x01", "\x80\x01"})
    EXPECT_EQ(f.DecodeString(f.EncodeString(tail)), tail);
}

TEST(kxRLEFilter, Vectors) {
  TkxRLEFilter f;
  struct Case { std::string Plain, Packed; };
  // A length byte L above 128 repeats the next byte 257 - L times, and one below 128 copies L + 1
  // bytes. For 200 Qs, 0x81 gives 128 and 0xB9 gives 72. Strings holding a zero byte need an
  // explicit length, or they would end at it.
  for (const Case& c : {Case{"AAB", std::string("\xFF\x41\x00\x42\x80", 5)}, Case{"ABAB", "\x03\x41\x42\x41\x42\x80"},
                        Case{std::string(200, 'Q'), "\x81Q\xB9Q\x80"}, Case{"A", std::string("\x00\x41\x80", 3)},
                        Case{std::string(129, 'Z'), std::string("\x81Z\x00Z\x80", 5)}}) {
    EXPECT_EQ(f.EncodeString(c.Plain), c.Packed) << c.Plain.size();
    EXPECT_EQ(f.DecodeString(c.Packed), c.Plain);
  }
  EXPECT_EQ(f.DecodeString(std::string("\x00\x41\x80", 3)), "A");
  EXPECT_EQ(f.DecodeString("\xFF\x41\x80"), "AA");
  EXPECT_EQ(f.EncodeString(""), "\x80");
  // This filter writes "Marker" with a capital letter, unlike the ASCII filters.
  EXPECT_EQ(Message([&] { f.DecodeString(""); }), "EndOfData Marker is wrong");
  EXPECT_EQ(Message([&] { f.DecodeString("\x01\x41\x42"); }), "EndOfData Marker is wrong");
  // Data after the end marker are an error here, while the hex filter ignores them.
  EXPECT_EQ(Message([&] { f.DecodeString(std::string("\x80\x00\x41\x80", 4)); }), "Premature EndOfData Marker found");
  // 0x05 announces six bytes, but one stands before the end marker; 0xFE below wants a byte to
  // repeat and finds only the marker.
  EXPECT_EQ(Message([&] { f.DecodeString("\x05\x41\x80"); }), "Unexpected EndOfFile found");
  EXPECT_EQ(Message([&] { f.DecodeString("\xFE\x80"); }), "Unexpected EndOfFile found");
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::string data = Random(seed * 37, seed, 3);
    // From seed 12 on the run of x exceeds 128 bytes, the longest a single length byte can
    // express.
    data += std::string(seed * 11, 'x') + Random(300, seed + 100);
    EXPECT_TRUE(f.DecodeString(f.EncodeString(data)) == data) << seed;
  }
}

TEST(kxLZWFilter, KnownVectorAndRoundTrips) {
  TkxLZWFilter f;
  // The code sequence 256 45 258 258 65 259 66 257 of the PDF reference.
  const std::string packed = "\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01";
  // The first 258 arrives before the decoder has finished that entry, so it must be built from the
  // previous string plus that string's own first byte.
  EXPECT_EQ(f.DecodeString(packed), "\x2D\x2D\x2D\x2D\x2D\x41\x2D\x2D\x2D\x42");
  EXPECT_EQ(LzwEncode("\x2D\x2D\x2D\x2D\x2D\x41\x2D\x2D\x2D\x42"), packed);
  // Large inputs cross the 10-, 11- and 12-bit widths and the table reset.
  for (auto [size, alphabet] : {std::pair<size_t, int>{200000, 4}, {60000, 256}, {5000, 2}, {1, 256}, {0, 256}}) {
    const std::string data = Random(size, static_cast<unsigned>(size), alphabet);
    const std::string decoded = f.DecodeString(LzwEncode(data));
    // Finds the first differing byte, so a failure names a position instead of printing the whole
    // data.
    size_t at = 0;
    while (at < decoded.size() && at < data.size() && decoded[at] == data[at]) ++at;
    EXPECT_TRUE(decoded == data) << size << " differs from " << at << " of " << decoded.size();
  }
  EXPECT_EQ(f.EncodeString(std::string_view("x")), "");
}

TEST(kxLZWFilter, HostileDataStops) {
  TkxLZWFilter f;
  // A code far beyond the table right at the start, and pure noise.
  EXPECT_EQ(f.DecodeString("\xFF\xFF\xFF"), "");
  // A code takes at least 9 bits, so 2000 bytes hold at most 1777 codes, and 4096 bytes is a
  // generous limit for the string behind one code.
  for (unsigned seed = 0; seed < 50; ++seed) EXPECT_LE(f.DecodeString(Random(2000, seed)).size(), 2000u * 4096);
  // Without the end-of-data code the input's end ends the data.
  std::string noEnd = LzwEncode("abcabcabc");
  // The input packs to eight 9-bit codes in 9 bytes. Dropping two bytes leaves six whole codes:
  // the clear code, a, b, c, "ab" and "ca". The first six decoded bytes are therefore certain.
  EXPECT_EQ(f.DecodeString(noEnd.substr(0, noEnd.size() - 2)).substr(0, 6), "abcabc");
}

// Garbage and mutated valid data: every decoder ends with data or a filter message,
// never a crash (the sanitizer build checks the memory accesses).
TEST(kxFilters, HostileInputNeverCrashes) {
  TkxFlateFilter flate;
  TkxAsciiHexFilter hex;
  TkxAscii85Filter a85;
  TkxRLEFilter rle;
  TkxLZWFilter lzw;
  TkxFilter* filters[] = {&flate, &hex, &a85, &rle, &lzw};
  const std::string sample = Random(3000, 9, 8);
  // Entry k belongs to filters[k], so both arrays and the bound of the inner loop change together.
  const std::string valid[] = {flate.EncodeString(sample, 2), hex.EncodeString(sample), a85.EncodeString(sample),
                               rle.EncodeString(sample), LzwEncode(sample)};
  std::mt19937 gen(5);
  for (int round = 0; round < 200; ++round) {
    for (size_t k = 0; k < 5; ++k) {
      std::string input = round % 2 ? Random(gen() % 600, gen()) : valid[k];
      // Overwrites up to four bytes. The check for empty input comes first because the position is
      // taken modulo the size.
      for (int m = 0; m < 4 && !input.empty(); ++m) input[gen() % input.size()] = static_cast<char>(gen());
      try {
        EXPECT_LE(filters[k]->DecodeString(input).size(), static_cast<size_t>(cMaxDecodedSize));
      } catch (const rtl::Exception&) {
      }
    }
  }
}
