/*
 * Checks how the stream classes deliver, position, write and share bytes. A fixture builds the
 * same data in memory or in a file and opens windows on it, so one set of parameterised tests runs
 * against three kinds of source; the later tests take up single classes, copying between streams,
 * reference counts and exceptions. Bytes pass from the storage through a window that keeps its own
 * position, and several tests use both levels in turn to see that they stay consistent.
 */
#include "engine/objects/kxStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/StreamExceptions.h"
#include "engine/objects/kxResStrings.h"
#include "tests/engine/objects/CodecTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using codectest::MemOf;
using codectest::ReadByChar;

namespace {

// The i / 251 term breaks the 256-byte period that i * 7 alone would have, so data taken from a
// neighbouring block does not pass for the right one: index 0 holds 0, while index 256 holds (1792
// + 1) & 0xFF = 1.
std::string Pattern(size_t ASize) {
  std::string s(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// Both source classes behave alike for the properties every window has.
enum class Source { Memory, LibraryStream, File };

// Owns the storage and hands raw pointers to the windows, so a fixture must outlive them; the
// tests declare it before the window for that reason.
struct SourceFixture {
  explicit SourceFixture(Source AKind, const std::string& AData) : Kind(AKind), Data(AData) {
    Mem = MemOf(AData);
    if (AKind == Source::File) {
      testsupport::WriteFile(Dir / "data.bin", AData);
      File = std::make_unique<rtl::TFileStream>((Dir / "data.bin").string(), rtl::fmOpenRead);
    }
  }
  // AStart is an offset in the storage. With ALimited false the tests pass a length of 0, and the
  // window runs to the end of the storage.
  std::unique_ptr<TkxBaseStream> Window(int64_t AStart, int64_t ALength, bool ALimited) {
    switch (Kind) {
      case Source::Memory: return std::make_unique<TkxMemoryStream>(Mem.get(), AStart, ALength, ALimited, false);
      case Source::LibraryStream: return std::make_unique<TkxFileStream>(Mem.get(), AStart, ALength, ALimited);
      case Source::File: return std::make_unique<TkxFileStream>(File.get(), AStart, ALength, ALimited);
    }
    return nullptr;
  }
  Source Kind;
  std::string Data;
  // Declared before File, so that destruction in reverse order closes the file stream before the
  // directory object goes.
  testsupport::TempDir Dir;
  std::unique_ptr<rtl::TMemoryStream> Mem;
  std::unique_ptr<rtl::TFileStream> File;
};

class SourceStreams : public ::testing::TestWithParam<Source> {};

}  // namespace

TEST_P(SourceStreams, LimitedWindowEndsAtItsLengthAndStaysAtTheEnd) {
  SourceFixture f(GetParam(), Pattern(1000));
  auto w = f.Window(100, 10, true);
  EXPECT_EQ(w->GetChar(), static_cast<uint8_t>(f.Data[100]));
  w->GetChar();
  w->GetChar();
  EXPECT_EQ(w->GetPosition(), 103);
  std::string rest = ReadByChar(*w);
  EXPECT_EQ(rest, f.Data.substr(103, 7));
  // The window covers bytes 100 to 109. Calls after its end must neither move the position past
  // 110 nor deliver byte 110, which the storage does have.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w->GetChar(), -1);
    EXPECT_EQ(w->LookChar(), -1);
  }
  EXPECT_EQ(w->GetPosition(), 110);
  EXPECT_EQ(w->GetStart(), 100);
  EXPECT_EQ(w->GetSize(), 1000);  // sizes are those of the whole storage
}

TEST_P(SourceStreams, UnlimitedWindowRunsToTheEndAcrossManyRefills) {
  std::string data = Pattern(300000);
  SourceFixture f(GetParam(), data);
  auto w = f.Window(5, 0, false);
  EXPECT_EQ(ReadByChar(*w), data.substr(5));
  EXPECT_EQ(w->GetChar(), -1);
  EXPECT_EQ(w->GetPosition(), 300000);
}

TEST_P(SourceStreams, LookAheadDoesNotConsume) {
  SourceFixture f(GetParam(), "abc");
  auto w = f.Window(0, 0, false);
  EXPECT_EQ(w->LookChar(), 'a');
  EXPECT_EQ(w->LookChar(), 'a');
  EXPECT_EQ(w->GetPosition(), 0);
  EXPECT_EQ(w->GetChar(), 'a');
  EXPECT_EQ(w->LookChar(), 'b');
  EXPECT_EQ(w->GetPosition(), 1);
}

TEST_P(SourceStreams, ResetReturnsToWindowStartAndSetPositionSeeksTheStorage) {
  SourceFixture f(GetParam(), Pattern(2000));
  auto w = f.Window(50, 100, true);
  for (int i = 0; i < 20; ++i) w->GetChar();
  w->Reset();
  EXPECT_EQ(w->GetPosition(), 50);
  EXPECT_EQ(w->GetChar(), static_cast<uint8_t>(f.Data[50]));
  w->SetPosition(10, rtl::soBeginning);  // before the window start: allowed
  EXPECT_EQ(w->GetPosition(), 10);
  EXPECT_EQ(w->GetChar(), static_cast<uint8_t>(f.Data[10]));
  // Reading byte 10 left the position at 11, and 11 + 5 gives 16.
  w->SetPosition(5, rtl::soCurrent);  // from the next byte to deliver
  EXPECT_EQ(w->GetPosition(), 16);
  EXPECT_EQ(w->GetChar(), static_cast<uint8_t>(f.Data[16]));
  // The end is that of the storage, 2000 - 1 = 1999, and not that of the window, which stops
  // before 150.
  w->SetPosition(-1, rtl::soEnd);
  EXPECT_EQ(w->GetPosition(), 1999);
  EXPECT_EQ(w->GetChar(), -1);  // beyond the limited window's end
}

TEST_P(SourceStreams, WindowsOverOneStorageReadInAnyInterleaving) {
  SourceFixture f(GetParam(), Pattern(5000));
  auto whole = f.Window(0, 0, false);
  std::string a, b;
  for (int i = 0; i < 700; ++i) a += static_cast<char>(whole->GetChar());
  // Both windows draw on one storage object. The first stops at 700, the second reads 3000 to
  // 3599, then each goes on from its own place; a window relying on where the other left the
  // storage would return wrong bytes.
  auto sub = whole->MakeSubStream(3000, 1000, true);
  for (int i = 0; i < 600; ++i) b += static_cast<char>(sub->GetChar());
  a += ReadByChar(*whole);
  b += ReadByChar(*sub);
  EXPECT_EQ(a, f.Data);
  EXPECT_EQ(b, f.Data.substr(3000, 1000));
}

TEST_P(SourceStreams, BlockReadsAndLines) {
  SourceFixture f(GetParam(), "ab\r\ncd\nef\rgh");
  auto w = f.Window(0, 0, false);
  // The 'x' filling shows where ReadLine stopped writing: an 'x' straight after the text means
  // that neither the line break nor a closing zero was stored.
  Bytes line(10, 'x');
  w->ReadLine(line, 10);
  EXPECT_EQ(std::string(line.begin(), line.begin() + 3), "abx");
  EXPECT_EQ(w->GetChar(), '\n');  // the LF of CR LF stays unread
  std::fill(line.begin(), line.end(), 'x');
  w->ReadLine(line, 10);
  EXPECT_EQ(std::string(line.begin(), line.begin() + 3), "cdx");
  std::fill(line.begin(), line.end(), 'x');
  w->ReadLine(line, 10);  // a lone CR is data
  EXPECT_EQ(std::string(line.begin(), line.begin() + 6), "ef\rghx");
  std::fill(line.begin(), line.end(), 'x');
  w->ReadLine(line, 10);  // at the end: nothing
  EXPECT_EQ(line[0], 'x');

  w->Reset();
  std::string s;
  EXPECT_EQ(w->Read(s, 100), 12u);
  EXPECT_EQ(s, f.Data);
  w->Reset();
  Bytes small(3);
  // The size check comes before any byte is consumed, as the next read still starts at 'a'.
  EXPECT_THROW(w->Read(small, 4), StreamExceptions::ExInvalidBuffer);
  EXPECT_EQ(w->Read(small, 3), 3u);
  EXPECT_EQ(std::string(small.begin(), small.end()), "ab\r");
  EXPECT_EQ(w->Read(static_cast<uint8_t*>(nullptr), 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, SourceStreams,
                         ::testing::Values(Source::Memory, Source::LibraryStream, Source::File),
                         [](const auto& AInfo) {
                           switch (AInfo.param) {
                             case Source::Memory: return "Memory";
                             case Source::LibraryStream: return "LibraryStream";
                             default: return "File";
                           }
                         });

TEST(FileStream, WriterAtOffsetZeroReportsTheBytesWritten) {
  rtl::TMemoryStream out;
  TkxFileStream w(&out, 0, 0, false);
  EXPECT_EQ(w.GetPosition(), 0);
  std::string chunk(25, 'z');
  EXPECT_EQ(w.Write(chunk), 25u);
  EXPECT_EQ(w.Write(chunk), 25u);
  EXPECT_EQ(w.GetPosition(), 50);
  EXPECT_EQ(w.Write(uint8_t{'!'}), 1u);
  EXPECT_EQ(out.GetSize(), 51);
}

TEST(FileStream, PositionAtABufferBoundaryOfAStreamAtOffsetZero) {
  // Reading from offset 0 past the first refill must report the delivered position, not
  // the position the library stream was left at.
  auto mem = MemOf(Pattern(5000));
  TkxFileStream r(mem.get(), 0, 0, false);
  for (int i = 0; i < 256; ++i) r.GetChar();
  EXPECT_EQ(r.GetPosition(), 256);
  // Looking ahead may have to fetch the next block, which moves the library stream on, while the
  // reported position has to stay at 256.
  r.LookChar();
  EXPECT_EQ(r.GetPosition(), 256);
}

TEST(MemoryStream, WritesAtItsPositionAndShowsItToTheLibraryStream) {
  auto mem = MemOf("0123456789");
  // Reading '2' moves the position from 2 to 3, the two written bytes replace '3' and '4', and the
  // position is then 5: reads and writes share one position.
  TkxMemoryStream s(mem.get(), 2, 0, false, false);
  EXPECT_EQ(s.GetChar(), '2');
  EXPECT_EQ(s.Write(std::string("ab")), 2u);
  EXPECT_EQ(s.GetPosition(), 5);
  EXPECT_EQ(s.GetChar(), '5');
  EXPECT_EQ(s.GetTStream(), mem.get());
  EXPECT_EQ(mem->GetPosition(), 6);
  EXPECT_EQ(std::string(mem->Bytes().begin(), mem->Bytes().end()), "012ab56789");
  // MoveStart counts from the present start, 2 + 5 = 7, and reading goes on from there instead of
  // from position 6.
  s.MoveStart(5);
  EXPECT_EQ(s.GetStart(), 7);
  EXPECT_EQ(s.GetChar(), '7');
}

TEST(MemoryStream, SubStreamNeverFreesTheParentsStorage) {
  // Ownership leaves the unique_ptr because the parent deletes the memory stream itself; keeping
  // both would free it twice.
  auto* mem = MemOf("hello world").release();
  {
    TkxMemoryStream parent(mem, 0, 0, false, true);  // owns the memory stream
    {
      auto sub = parent.MakeSubStream(6, 5, true);
      EXPECT_EQ(ReadByChar(*sub), "world");
    }
    EXPECT_EQ(mem->GetSize(), 11);
    EXPECT_EQ(ReadByChar(parent), "hello world");
  }
}

TEST(EmbededStream, LimitedLengthCountsDown) {
  auto mem = MemOf("abcde");
  TkxMemoryStream src(mem.get(), 0, 0, false, false);
  // GetSize gives the bytes left in this window, 3, 2, 1, 0, unlike the memory and file windows,
  // which report the whole storage. LookChar does not lower it.
  TkxEmbededStream e(&src, 3, true);
  EXPECT_EQ(e.GetSize(), 3);
  EXPECT_EQ(e.LookChar(), 'a');
  EXPECT_EQ(e.GetChar(), 'a');
  EXPECT_EQ(e.GetSize(), 2);
  EXPECT_EQ(e.GetChar(), 'b');
  EXPECT_EQ(e.GetSize(), 1);
  EXPECT_EQ(e.GetChar(), 'c');
  EXPECT_EQ(e.GetSize(), 0);
  EXPECT_EQ(e.GetChar(), -1);
  EXPECT_EQ(e.LookChar(), -1);
  EXPECT_EQ(e.GetPosition(), 3);
  EXPECT_EQ(src.GetChar(), 'd');  // the source goes on after the window
  uint8_t buf[4];
  EXPECT_EQ(e.Read(buf, 4), 0u);
  EXPECT_EQ(e.GetType(), stWeird);
  EXPECT_EQ(e.MakeSubStream(0, 1, true), nullptr);
}

TEST(Stream, CopyFromCopiesAllOfTheSourceWhateverTheCount) {
  std::string data = Pattern(1000);
  auto srcMem = MemOf(data);
  TkxMemoryStream src(srcMem.get(), 0, 0, false, false);
  rtl::TMemoryStream outMem;
  TkxMemoryStream out(&outMem, 0, 0, false, false);
  EXPECT_EQ(out.CopyFrom(&src, 10), 1000u);
  EXPECT_EQ(std::string(outMem.Bytes().begin(), outMem.Bytes().end()), data);
}

TEST(Stream, ReadIntoAnotherStream) {
  auto srcMem = MemOf("abcdef");
  TkxMemoryStream src(srcMem.get(), 0, 0, false, false);
  rtl::TMemoryStream outMem;
  TkxMemoryStream out(&outMem, 0, 0, false, false);
  // Here the count is a limit, unlike in CopyFrom: the first call takes 4 bytes, the second asks
  // for 100 and gets the 2 that are left.
  EXPECT_EQ(src.Read(&out, 4), 4u);
  EXPECT_EQ(src.Read(&out, 100), 2u);
  EXPECT_EQ(outMem.GetSize(), 6);
}

namespace {
class TCountedProbe : public TkxMemoryStream {
public:
  TCountedProbe(rtl::TMemoryStream* AMem, bool* ADestroyed) : TkxMemoryStream(AMem, 0, 0, false, false), FDestroyed(ADestroyed) {}
  ~TCountedProbe() override { *FDestroyed = true; }

private:
  bool* FDestroyed;
};

class TNoSource : public TkxStream {
public:
  using TkxStream::Write;
  // This override alone would hide the base's other Write overloads; the using-declaration above
  // keeps the single-byte one callable.
  uint32_t Write(const uint8_t*, uint32_t) override { return 0; }
  int64_t GetPosition() override { return 0; }
  TkxStream* GetBaseStream() override { return this; }
  TkxStream* GetUndecodedStream() override { return this; }
  int64_t GetSize() override { return 0; }
  void Reset() override {}
  void SetPosition(int64_t, rtl::TSeekOrigin) override {}
  TkxStreamType GetType() override { return stWeird; }
};
}  // namespace

TEST(Stream, HoldersShareAStreamByCount) {
  rtl::TMemoryStream mem;
  bool destroyed = false;
  {
    TkxStreamRef a(new TCountedProbe(&mem, &destroyed));
    EXPECT_EQ(a->GetRefCount(), 1);
    {
      TkxStreamRef b = a;  // a clone of a stream object shares its data stream
      EXPECT_EQ(a->GetRefCount(), 2);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(Stream, AbstractReadingRaisesTheAbstractError) {
  TNoSource s;
  EXPECT_THROW(s.GetChar(), rtl::EAbstractError);
  EXPECT_EQ(s.ReadRawChar(), -1);
  EXPECT_EQ(s.GetTStream(), nullptr);
  EXPECT_EQ(s.Write(uint8_t{1}), 0u);
}

TEST(Stream, ExceptionsCarryTheTablesMessages) {
  try {
    auto mem = MemOf("x");
    TkxMemoryStream s(mem.get(), 0, 0, false, false);
    Bytes none;
    s.Write(none, 1);
    FAIL();
  } catch (const StreamExceptions::ExInvalidBuffer& e) {
    EXPECT_STREQ(e.what(), "Invalid Buffer");
    const EDocforge& base = e;
    EXPECT_EQ(base.GetMessage(), ErrInvalidBuffer);
  }
}

TEST(BufferedFileStream, DeliversTheFileInBothBufferModes) {
  testsupport::TempDir dir;
  std::string data = Pattern(10000);
  testsupport::WriteFile(dir / "f.bin", data);
  for (bool byteArray : {true, false}) {
    TkxBufferedFileStream f((dir / "f.bin").string(), rtl::fmOpenRead, byteArray);
    EXPECT_EQ(f.GetBufferSize(), 2000);
    std::string got(data.size(), '\0');
    int64_t n = 0;
    // The sizes lie below, next to and at the buffer's 2000 bytes, so reads end inside a buffer
    // and cross its edge. With full reads the position goes 3, 24, 6021, 8021, and the next 2000
    // is cut to 1979 to end at 10000.
    for (int64_t step : {1, 7, 1999, 2000, 3, 500}) {
      for (int k = 0; k < 3 && n < static_cast<int64_t>(data.size()); ++k)
        n += f.Read(got.data() + n, std::min<int64_t>(step, static_cast<int64_t>(data.size()) - n));
    }
    while (n < static_cast<int64_t>(data.size())) {
      int64_t r = f.Read(got.data() + n, 100);
      ASSERT_GT(r, 0);
      n += r;
    }
    EXPECT_EQ(got, data) << byteArray;
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0);
  }
}

TEST(Stream, CopyFromTakesTheSourceBytesAsGetCharDeliversThem) {
  auto srcMem = MemOf("abcdefgh");
  TkxMemoryStream src(srcMem.get(), 0, 0, false, false);
  // Takes 'a', so the window covers "bcde" and the source must afterwards go on at 'f'.
  src.GetChar();
  TkxEmbededStream window(&src, 4, true);  // its block Read delivers nothing
  rtl::TMemoryStream outMem;
  TkxMemoryStream out(&outMem, 0, 0, false, false);
  EXPECT_EQ(out.CopyFrom(&window, 0), 4u);
  EXPECT_EQ(std::string(outMem.Bytes().begin(), outMem.Bytes().end()), "bcde");
  uint8_t buf[8];
  EXPECT_EQ(src.GetChars(buf, 8), 3u);
  EXPECT_EQ(std::string(buf, buf + 3), "fgh");
}
