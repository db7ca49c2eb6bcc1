/*
 * Checks the stream, filter and list classes through small inputs in memory, with one temporary
 * file for the buffered read path. The filter tests wrap a source by plain pointer and compare
 * what a call returns with the position it leaves behind. The filter works on the source itself,
 * so the source must outlive it, and a change to either shows in the other. The list tests watch
 * keys, capacity and ownership. Tests share no state and can run in any order.
 */
#include "legacy/kxClasses.h"

#include <gtest/gtest.h>

#include <set>

#include "legacy/kxPDFObjects.h"
#include "legacy/kxPDFResStrs.h"
#include "tests/support/TestSupport.h"

using namespace legacy;

TEST(kxComponent, AboutAndVersionStayEmpty) {
  TkxComponent c;
  c.SetAbout("x");
  c.SetVersion("1.0");
  EXPECT_EQ(c.GetAbout(), "");
  EXPECT_EQ(c.GetVersion(), "");
}

TEST(kxResStrs, TableHasEveryIdentifierOnce) {
  std::set<uint16_t> ids;
  // A repeated identifier makes insert report false, so the failure names the number, which the
  // size check below cannot do.
  for (const auto& r : resstrs::ResStringTable) EXPECT_TRUE(ids.insert(r.Id).second) << r.Id;
  EXPECT_EQ(ids.size(), 154u);
  EXPECT_EQ(resstrs::LoadResString(65234), "File Not Found");
  EXPECT_EQ(resstrs::LoadResString(65095), "Confirm User Password:");
  EXPECT_EQ(resstrs::LoadResString(65100), "");
}

TEST(kxExtMemStream, PadToLongBoundary) {
  struct Case { int Size; int64_t Pad; };
  for (Case c : {Case{13, 3}, Case{16, 0}, Case{0, 0}, Case{1, 3}}) {
    TkxExtMemStream s;
    for (int i = 0; i < c.Size; ++i) s.WriteByte(1);
    // Rewinding first shows that the fill goes to the end whatever the position: 13 bytes grow to
    // 16, while 3 bytes written at position 0 would leave 13.
    s.SetPosition(0);
    s.PadToLongBoundary();
    EXPECT_EQ(s.PadCount, c.Pad) << c.Size;
    EXPECT_EQ(s.GetSize(), c.Size + c.Pad);
  }
}

TEST(kxExtMemStream, BigEndianReadsAndWrites) {
  TkxExtMemStream s;
  s.WriteBytes({1, 2, 3, 4});
  s.WriteUShort(0xABCD);
  s.WriteULong(0x01020304);
  s.WriteString("xy");
  s.SetPosition(0);
  EXPECT_EQ(s.ReadULong(), 1u * 16777216 + 2 * 65536 + 3 * 256 + 4);
  EXPECT_EQ(s.ReadUShort(), 0xABCD);
  EXPECT_EQ(s.ReadByte(), 1);
  EXPECT_EQ(s.ReadWord(), 0x0203);
  std::string text;
  // The stream holds 4 + 2 + 4 + 2 = 12 bytes and 9 are read by now, so the request for 5 is cut
  // to 3.
  EXPECT_EQ(s.ReadString(5, text), 3);  // only "\4xy" is left
  EXPECT_EQ(text, std::string("\4xy"));
  EXPECT_EQ(s.ReadByte(), 0);  // past the end
  s.SetPosition(2);
  EXPECT_EQ(s.Skip(3), 0);
  EXPECT_EQ(s.GetPosition(), 5);
  // Skip stops at the end it meets and returns the distance it could not cover: from 5, 100 leaves
  // 93; from 12, -1000 leaves -988.
  EXPECT_EQ(s.Skip(100), 100 - (s.GetSize() - 5));
  EXPECT_EQ(s.GetPosition(), s.GetSize());
  EXPECT_EQ(s.Skip(-1000), -1000 + s.GetSize());
  EXPECT_EQ(s.GetPosition(), 0);
}

TEST(kxReadOnlyFilter, RefusesNullAndWrites) {
  EXPECT_THROW(TkxReadOnlyFilter(nullptr), EInvalidStream);
  EXPECT_THROW(TkxWriteOnlyFilter(nullptr), EInvalidStream);
  rtl::TMemoryStream m;
  TkxReadOnlyFilter f(&m);
  try {
    f.Write("a", 1);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "A write-only filter cannot read");
  }
  TkxWriteOnlyFilter w(&m);
  char b;
  EXPECT_THROW(w.Read(&b, 1), EReadError);
  EXPECT_EQ(w.Write("abc", 3), 3);
  EXPECT_EQ(m.GetSize(), 3);
}

TEST(kxReadOnlyFilter, SeekMinusOneDoesNotMove) {
  rtl::TMemoryStream m;
  m.Write("abcdef", 6);
  TkxReadOnlyFilter f(&m);
  f.Seek(3, rtl::soBeginning);
  for (auto origin : {rtl::soBeginning, rtl::soCurrent, rtl::soEnd}) {
    // An offset of -1 is refused for each origin, even where it would name a real byte.
    EXPECT_EQ(f.Seek(-1, origin), -1);
    EXPECT_EQ(f.Pos(), 3);
  }
  EXPECT_EQ(f.ReadChar(), 'd');
  std::string s;
  f.PeekString(10, s);
  EXPECT_EQ(s, "ef");
  EXPECT_EQ(f.Pos(), 4);
  f.Skip(2);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.ReadChar(), 0);
  EXPECT_EQ(f.Pos(), 6);
}

TEST(kxRandomAccessFilter, PeekCharSetsEndOfData) {
  rtl::TMemoryStream m;
  m.Write("ab", 2);
  TkxRandomAccessFilter f(&m);
  EXPECT_EQ(f.PeekChar(), 'a');
  EXPECT_FALSE(f.EndOfData);
  f.Skip(1);
  EXPECT_EQ(f.PeekChar(), 'b');
  // The flag goes up while the last byte is only peeked at and still unread, not just past the
  // end.
  EXPECT_TRUE(f.EndOfData);
  EXPECT_EQ(f.Pos(), 1);
  f.Skip(1);
  f.PeekChar();
  EXPECT_TRUE(f.EndOfData);
  EXPECT_EQ(f.Pos(), 2);
  f.StepBack();
  EXPECT_EQ(f.ReadChar(), 'b');
}

// The buffered path over a file must read what the direct path over memory reads,
// also across buffer boundaries and after backward seeks.
TEST(kxReadOnlyFilter, FileAndMemorySourcesAgree) {
  testsupport::TempDir dir;
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 7));
  testsupport::WriteFile(dir / "f.bin", data);
  rtl::TFileStream file((dir / "f.bin").string(), rtl::fmOpenRead);
  rtl::TMemoryStream memory;
  memory.Write(data.data(), static_cast<int64_t>(data.size()));
  TkxRandomAccessFilter a(&file), b(&memory);
  EXPECT_EQ(a.GetSourceSize(), 300000);
  // Some starts lie right beside multiples of 65536, and 70000 bytes is longer than such a span.
  // From 299999 the request is cut to one byte.
  for (int64_t pos : {0, 65535, 65536, 131071, 299999, 100, 200000}) {
    a.Seek(pos, rtl::soBeginning);
    b.Seek(pos, rtl::soBeginning);
    EXPECT_EQ(a.PeekChar(), b.PeekChar()) << pos;
    std::string sa, sb;
    a.ReadString(70000, sa);
    b.ReadString(70000, sb);
    EXPECT_EQ(sa, sb) << pos;
    EXPECT_EQ(sa, data.substr(static_cast<size_t>(pos), 70000));
  }
}

TEST(kxObjectList, RefusesNegativeKeysAndBadIndexes) {
  TkxObjectList list;
  try {
    list.Insert(0, -5, nullptr);
    FAIL();
  } catch (const EInvalidID& e) {
    EXPECT_STREQ(e.what(), "Invalid unique ID (-5)");
  }
  list.Add(1, nullptr);
  try {
    list.GetItem(1);
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(list.GetItem(-1), rtl::Exception);
}

TEST(kxObjectList, GrowsByQuartersAndFindsFirstKey) {
  TkxObjectList list;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 95; ++i) {
    const int32_t before = list.Capacity();
    list.Add(i % 10, nullptr);
    if (list.Capacity() != before) capacities.push_back(list.Capacity());
  }
  // Capacity grows by 4 up to 12, by 16 up to 76, then by a quarter: 76 + 19 = 95, just enough for
  // the last Add.
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95}));
  EXPECT_EQ(list.IndexOf(3), 3);
  EXPECT_EQ(list.IndexOf(42), -1);
  list.Insert(0, 3, nullptr);  // a new first entry with key 3
  EXPECT_EQ(list.IndexOf(3), 0);
  EXPECT_EQ(list.IndexOf(4), 5);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.IndexOf(3), -1);
}

TEST(kxObjectList, FreesItemsHandedOver) {
  // Declared before the list so that it outlives it. It is added by plain pointer, which the list
  // must not free, since this object is on the stack.
  TkxPDFNullObject unowned;
  TkxObjectList list;
  list.Add(7, &unowned);
  list.Add(8, std::make_unique<TkxPDFIntegerObject>(5));
  EXPECT_EQ(list.GetItem(0), &unowned);
  EXPECT_TRUE(list.GetItem(1)->IsInteger());
  EXPECT_EQ(list.GetKey(1), 8);
}  // the sanitizer build checks that the handed-over integer is freed

TEST(kxReadOnlyFilter, ShrunkMemorySourceReadsNothingPastItsEnd) {
  rtl::TMemoryStream m;
  m.Write("abcdef", 6);
  TkxRandomAccessFilter f(&m);
  // The filter was built over 6 bytes, but reads must respect the present size of 2: position 4
  // gives nothing, and 4 bytes asked from 0 give 2.
  m.SetSize(2);
  f.Seek(4, rtl::soBeginning);
  EXPECT_EQ(f.PeekChar(), 0);
  char buffer[4];
  EXPECT_EQ(f.Read(buffer, 4), 0);
  f.Seek(0, rtl::soBeginning);
  EXPECT_EQ(f.Read(buffer, 4), 2);
}
