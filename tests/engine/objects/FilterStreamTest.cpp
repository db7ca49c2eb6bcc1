/*
 * Runs bytes through a filter stream whose decoder upper-cases letters and whose encoder doubles
 * bytes, so the expected output can be worked out by hand. Reads go from the filter to its decoder
 * and on to the source stream; writes go to the encoder, which puts its output into the source or
 * into another stream. Filter, decoder and encoder share one source pointer, so the source has to
 * outlive their use of it, and an ownership flag decides whether the filter deletes it. The last
 * tests cover a stream that hands out undecoded bytes and the return values of the codec base
 * classes.
 */
#include "engine/objects/FilterStream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/objects/CodecTestSupport.h"

using namespace pdcore;
using codectest::MemOf;
using codectest::ReadByChar;

namespace {

// Decodes by turning lower-case letters into upper-case ones.
class TUpperDecode : public TkxDecode {
public:
  explicit TUpperDecode(TkxStream* ASource) : FSource(ASource) {}
  int32_t LookChar() override { return Map(FSource->LookChar()); }
  // LookChar leaves Calls alone, so the peeks in the tests do not disturb the expected totals.
  int32_t GetChar() override {
    ++Calls;
    return Map(FSource->GetChar());
  }
  void Reset() override { FSource->Reset(); }
  int32_t ReadRawChar() override { return FSource->GetChar(); }
  int Calls = 0;

private:
  // The end mark -1 lies outside the letter range and passes unchanged; 'a' (97) becomes 65, 'A'.
  static int32_t Map(int32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
  TkxStream* FSource;
};

// Encodes by writing every byte twice into the source.
class TDoubleEncode : public TkxEncode {
public:
  explicit TDoubleEncode(TkxStream* ASource) : FSource(ASource) {}
  // The result is what the source took, not ACount: "ab" with ACount 2 goes out as "aabb" and
  // gives 4. ACount must not exceed the length of ABuffer, which is indexed without a check.
  uint32_t Write(const std::string& ABuffer, uint32_t ACount) override {
    std::string out;
    for (uint32_t i = 0; i < ACount; ++i) out += std::string(2, ABuffer[i]);
    return FSource->Write(out);
  }
  uint32_t Write(TkxStream* AOutStream, uint32_t ACount) override { return AOutStream->Write(std::string("encoded")); }

private:
  TkxStream* FSource;
};

class TUpperStream : public TkxFilterStream {
public:
  using TkxFilterStream::Write;
  TUpperStream(TkxStream* AStream, bool AOwned, bool ABlocks = false, bool* ADestroyed = nullptr)
      : TkxFilterStream(AStream, AOwned), FDestroyed(ADestroyed) {
    FDecoder = std::make_unique<TUpperDecode>(AStream);
    FEncoder = std::make_unique<TDoubleEncode>(AStream);
    SetBlockReading(ABlocks);
  }
  ~TUpperStream() override {
    if (FDestroyed) *FDestroyed = true;
  }
  // Declaring this override hides the inherited Write overloads; the using declaration above keeps
  // the string and stream forms callable.
  uint32_t Write(const uint8_t* ABuffer, uint32_t ACount) override { return 0; }
  int64_t GetSize() override { return 0; }
  TkxStreamType GetType() override { return stASCIIHex; }
  TUpperDecode& Decoder() { return static_cast<TUpperDecode&>(*FDecoder); }

private:
  bool* FDestroyed;
};

// A source that records its destruction.
class TProbeSource : public TkxMemoryStream {
public:
  TProbeSource(rtl::TMemoryStream* AMem, bool* ADestroyed)
      : TkxMemoryStream(AMem, 0, 0, false, false), FDestroyed(ADestroyed) {}
  ~TProbeSource() override { *FDestroyed = true; }

private:
  bool* FDestroyed;
};

}  // namespace

TEST(FilterStream, ReadsThroughTheDecoderByteByByteOrInBlocks) {
  for (bool blocks : {false, true}) {
    std::string data(10000, 'x');
    data[0] = 'a';
    data[9999] = 'z';
    auto mem = MemOf(data);
    TkxMemoryStream src(mem.get(), 0, 0, false, false);
    TUpperStream f(&src, false, blocks);
    EXPECT_EQ(f.LookChar(), 'A');
    EXPECT_EQ(f.LookChar(), 'A');
    std::string out = ReadByChar(f);
    EXPECT_EQ(out.size(), 10000u);
    EXPECT_EQ(out.front(), 'A');
    EXPECT_EQ(out.back(), 'Z');
    EXPECT_EQ(f.GetChar(), -1);
    EXPECT_EQ(f.LookChar(), -1);
    f.Reset();
    EXPECT_EQ(f.GetChar(), 'A');
    // Block reading takes the decoded data ahead of the bytes delivered.
    EXPECT_EQ(f.Decoder().Calls, blocks ? 14100 : 10003);
  }
}

TEST(FilterStream, ChainsAnswerWithTheSourceWindowAtTheBottom) {
  auto mem = MemOf("0123456789abcdefghij");
  // The window covers offsets 10 to 14, "abcde". Positions count from the start of mem, so one
  // byte read gives 11, and reading stops after 'E' although 'f' follows in mem.
  auto* window = new TkxFileStream(mem.get(), 10, 5, true);
  // Ownership runs down the chain: outer frees inner, which frees the window. mem is declared
  // first and so outlives them.
  auto* inner = new TUpperStream(window, true);
  TUpperStream outer(inner, true);
  EXPECT_EQ(outer.GetBaseStream(), window);
  EXPECT_EQ(outer.GetUndecodedStream(), window);
  EXPECT_EQ(outer.GetNextStream(), inner);
  EXPECT_EQ(outer.GetTStream(), mem.get());
  EXPECT_EQ(outer.GetChar(), 'A');
  EXPECT_EQ(outer.GetPosition(), window->GetPosition());
  EXPECT_EQ(outer.GetPosition(), 11);
  outer.SetPosition(0, rtl::soBeginning);  // cannot seek: nothing moves
  EXPECT_EQ(outer.GetPosition(), 11);
  EXPECT_EQ(outer.GetChar(), 'B');
  EXPECT_EQ(ReadByChar(outer), "CDE");
}

TEST(FilterStream, FreesItsSourceOnlyWhenItOwnsIt) {
  rtl::TMemoryStream mem;
  bool srcGone = false, filterGone = false;
  // The source must be on the heap because the second filter below deletes it; the first one only
  // borrows it.
  auto* src = new TProbeSource(&mem, &srcGone);
  { TUpperStream f(src, false, false, &filterGone); }
  EXPECT_TRUE(filterGone);
  EXPECT_FALSE(srcGone);
  EXPECT_EQ(src->Write(std::string("ok")), 2u);  // still usable
  { TUpperStream f(src, true); }
  EXPECT_TRUE(srcGone);
}

TEST(FilterStream, WritesGoToTheEncoder) {
  rtl::TMemoryStream mem;
  TkxMemoryStream src(&mem, 0, 0, false, false);
  TUpperStream f(&src, false);
  EXPECT_EQ(f.Write(std::string("ab")), 4u);
  EXPECT_EQ(std::string(mem.Bytes().begin(), mem.Bytes().end()), "aabb");
  rtl::TMemoryStream outMem;
  TkxMemoryStream out(&outMem, 0, 0, false, false);
  EXPECT_EQ(f.Write(&out, 0), 7u);
  EXPECT_EQ(outMem.GetSize(), 7);
  EXPECT_EQ(f.ReadRawChar(), -1);  // the source is at its end after the writes
}

TEST(EOFStream, HandsOutTheUndecodedBytesButReportsNothing) {
  auto mem = MemOf("raw");
  TkxMemoryStream src(mem.get(), 0, 0, false, false);
  {
    TkxEOFStream e(&src);
    EXPECT_EQ(e.LookChar(), -1);
    EXPECT_EQ(e.GetSize(), 0);
    EXPECT_EQ(e.GetType(), stWeird);
    EXPECT_EQ(e.ReadRawChar(), -1);
    rtl::TMemoryStream none;
    EXPECT_EQ(e.Write(std::string("x")), 0u);
    EXPECT_EQ(e.Write(static_cast<TkxStream*>(nullptr), 5), 0u);
    uint8_t buf[4];
    EXPECT_EQ(e.Read(buf, 4), 0u);
    // The peek, the raw read and the block read above took nothing from the source, so GetChar
    // still delivers it from the first byte.
    EXPECT_EQ(ReadByChar(e), "raw");
    e.Reset();
    EXPECT_EQ(e.GetChar(), 'r');
    EXPECT_EQ(e.GetBaseStream(), &src);
  }
  EXPECT_EQ(src.GetPosition(), 1);  // not owned: still alive and where the reader left it
}

TEST(Decode, DefaultsOfTheDecoderBase) {
  // The base decoder answers 0, not -1, so a loop that reads until a negative value would not end
  // on it; a real decoder has to override GetChar.
  TkxDecode d;
  EXPECT_EQ(d.LookChar(), 0);
  EXPECT_EQ(d.GetChar(), 0);
  EXPECT_EQ(d.GetPosition(), -1);
  EXPECT_EQ(d.ReadRawChar(), -1);
  TkxEncode e;
  EXPECT_EQ(e.Write(std::string("abc"), 3), 0u);
  EXPECT_EQ(e.Write(static_cast<TkxStream*>(nullptr), 3), 0u);
}
