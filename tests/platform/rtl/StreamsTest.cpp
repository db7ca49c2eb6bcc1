#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"

using namespace rtl;

TEST(MemoryStream, WriteSeekReadAndGrow) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.GetSize(), 5);
  m.SetPosition(10);  // past the end: the next write fills the gap
  m.WriteBuffer("!", 1);
  EXPECT_EQ(m.GetSize(), 11);
  m.SetPosition(0);
  char buf[16] = {};
  EXPECT_EQ(m.Read(buf, 16), 11);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(m.Read(buf, 1), 0);
  m.SetPosition(0);
  EXPECT_THROW(m.ReadBuffer(buf, 12), EReadError);
}

TEST(FileStream, CreateReadAndErrors) {
  testsupport::TempDir dir;
  std::string name = (dir / "a.bin").string();
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("0123456789", 10);
    f.Flush();
  }
  TFileStream f(name, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(f.GetSize(), 10);
  f.Seek(-3, soEnd);
  char buf[4] = {};
  EXPECT_EQ(f.Read(buf, 4), 3);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_THROW(TFileStream((dir / "missing").string(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir.Path().string(), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream((dir / "no" / "dir").string(), fmCreate), EFCreateError);
}

// The stream's position is its own, moved as the handle's would be: a seek before the
// start is refused, one past the end allowed, and a write there fills the gap with zeros.
TEST(FileStream, PositionsAsTheHandleWould) {
  testsupport::TempDir dir;
  TFileStream f((dir / "b.bin").string(), fmCreate);
  f.WriteBuffer("abcdef", 6);
  EXPECT_EQ(f.GetPosition(), 6);
  EXPECT_EQ(f.Seek(-10, soCurrent), 6);
  EXPECT_EQ(f.Seek(-2, soCurrent), 4);
  EXPECT_EQ(f.Seek(0, soCurrent), 4);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(f.Read(buf, 8), 0);
  EXPECT_EQ(f.Seek(2, soEnd), 8);
  f.WriteBuffer("!", 1);
  EXPECT_EQ(f.GetSize(), 9);
  f.SetPosition(0);
  EXPECT_EQ(f.Read(buf, 8), 8);
  EXPECT_EQ(std::string(buf, 8), std::string("abcdef\0\0", 8));
  EXPECT_EQ(f.Read(buf, 8), 1);
  EXPECT_EQ(buf[0], '!');
}
