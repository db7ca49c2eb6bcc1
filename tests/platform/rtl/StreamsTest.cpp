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
