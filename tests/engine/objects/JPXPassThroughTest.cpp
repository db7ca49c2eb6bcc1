// JPEG 2000 data passes through the JPX filter undecoded.
#include "engine/objects/JPXPassThrough.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/kxStream.h"

using namespace pdcore;

namespace {

std::unique_ptr<TkxStream> MemSource(const std::string& AData) {
  auto* ms = new rtl::TMemoryStream();
  ms->Write(AData.data(), static_cast<int64_t>(AData.size()));
  return std::make_unique<TkxMemoryStream>(ms, 0, static_cast<int64_t>(AData.size()), true, true);
}

TEST(JPXPassThrough, ReadsTheRawBytesAndAgainAfterReset) {
  // The explicit length of 16 is needed because the data starts with zero bytes; without it the
  // string would end at the first one and be empty.
  std::string data("\x00\x00\x00\x0CjP  \x0D\x0A\x87\x0A\xFF\x4F\xFF\x51", 16);
  TkxJPXStream s(MemSource(data).release(), true);
  EXPECT_EQ(s.GetType(), stJPX);
  EXPECT_EQ(s.GetSize(), 0);
  s.Reset();
  std::string out;
  // The result is kept as int32_t so that a data byte of 0xFF, which occurs twice here, stays
  // apart from the -1 that marks the end.
  for (int32_t c; (c = s.GetChar()) >= 0;) out += static_cast<char>(c);
  EXPECT_EQ(out, data);
  EXPECT_EQ(s.GetChar(), -1);
  s.Reset();
  EXPECT_EQ(s.GetChar(), 0x00);
  EXPECT_EQ(s.GetChar(), 0x00);
  EXPECT_EQ(s.GetChar(), 0x00);
  EXPECT_EQ(s.GetChar(), 0x0C);
}

TEST(JPXPassThrough, LookCharAndWritingGiveTheDefaults) {
  TkxJPXStream s(MemSource("abc").release(), true);
  s.Reset();
  // The decoder answers LookChar with the decoder default and encodes nothing.
  EXPECT_EQ(s.LookChar(), 0);
  // Looking ahead consumed nothing, so the first byte is still there to read.
  EXPECT_EQ(s.GetChar(), 'a');
  EXPECT_EQ(s.Write(std::string("xyz")), 0u);
  // Raw reading gives -1 even though "bc" is still unread.
  EXPECT_EQ(s.ReadRawChar(), -1);
}

}  // namespace
