/*
 * Exercises a list of wide strings with attached objects: editing, ownership, lookup, sorting, and
 * saving and loading as 16-bit or 8-bit lines. Probe objects count their own destruction, which
 * shows when the list frees what it holds. Other checks compare the list's texts, or the bytes of
 * a memory stream, with expected values. A stream has to be rewound between saving and loading.
 */
#include "engine/objects/kxWidestrings.h"

#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;

namespace {

// The counter is raised in the destructor, so it must outlive the probe.
class TProbe : public TkxObject {
public:
  explicit TProbe(int* ACounter, int AId = 0) : FCounter(ACounter), Id(AId) {}
  ~TProbe() override { ++*FCounter; }
  int* FCounter;
  int Id;
};

std::vector<std::u16string> Texts(const TkxWideStringList& AList) {
  std::vector<std::u16string> out;
  for (int i = 0; i < AList.GetCount(); ++i) out.push_back(AList.Get(i));
  return out;
}

std::string Bytes(const rtl::TMemoryStream& AStream) { return std::string(AStream.Bytes().begin(), AStream.Bytes().end()); }

}  // namespace

TEST(WideStringList, AddInsertPutAndDelete) {
  int freed = 0;
  TkxWideStringList l;
  EXPECT_TRUE(l.GetOwnsObjects());
  EXPECT_EQ(l.AddObject(u"A", new TProbe(&freed)), 0);
  l.Add(u"B");
  l.Add(u"C");
  l.Delete(0);
  EXPECT_EQ(freed, 1);  // the owned object of A
  EXPECT_EQ(Texts(l), (std::vector<std::u16string>{u"B", u"C"}));
  EXPECT_EQ(l.Delete(5), u"");
  EXPECT_EQ(l.GetCount(), 2);
  l.Insert(1, u"X");
  l.Insert(-1, u"never");
  EXPECT_EQ(Texts(l), (std::vector<std::u16string>{u"B", u"X", u"C"}));
  // With three entries, index 1 replaces, index 3 equals the count and appends, and index 5 is
  // past the new count of 4 and is ignored.
  l.Put(1, u"Y");
  l.Put(3, u"D");
  l.Put(5, u"nothing");
  EXPECT_EQ(Texts(l), (std::vector<std::u16string>{u"B", u"Y", u"C", u"D"}));
  EXPECT_EQ(l.Get(-1), u"");
  EXPECT_EQ(l.Get(4), u"");

  TkxWideStringList one;
  one.Add(u"old");
  // Unlike Put, Insert past the end pads: from one entry, index 3 first adds empty texts at 1 and
  // 2.
  one.Insert(3, u"X");
  EXPECT_EQ(Texts(one), (std::vector<std::u16string>{u"old", u"", u"", u"X"}));
}

TEST(WideStringList, ObjectsAndOwnership) {
  int freed = 0;
  TProbe stray(&freed, 9);
  {
    TkxWideStringList l;
    auto* a = new TProbe(&freed);
    l.kxPutObject(0, a);  // at Count: appended with an empty text
    EXPECT_EQ(l.GetCount(), 1);
    l.kxPutObject(0, a);  // already attached: nothing changes, nothing is destroyed
    EXPECT_EQ(freed, 0);
    l.kxPutObject(0, new TProbe(&freed));
    EXPECT_EQ(freed, 1);
    l.kxPutObject(3, &stray);  // out of range: not attached, so never freed by the list
    EXPECT_EQ(l.GetCount(), 1);
    EXPECT_EQ(l.kxGetObject(3), nullptr);
  }
  // Counts the replaced probe and the one still attached when the list went; stray lives on until
  // the test ends.
  EXPECT_EQ(freed, 2);

  int kept = 0;
  TProbe x(&kept), y(&kept);
  {
    TkxWideStringList l(false);
    l.AddObject(u"x", &x);
    l.AddObject(u"y", &y);
    l.Delete(0);
    l.Clear();
    EXPECT_EQ(l.GetCount(), 0);
  }
  EXPECT_EQ(kept, 0);
}

TEST(WideStringList, Lookups) {
  TkxWideStringList l;
  l.Add(u"abc");
  l.Add(u"\u00E9t\u00E9");
  EXPECT_EQ(l.IndexOf(u"ABC"), -1);
  EXPECT_EQ(l.IndexOfIgnoreCase(u"ABC"), 0);
  EXPECT_EQ(l.IndexOfIgnoreCase(u"\u00C9T\u00C9"), -1);  // only A-Z fold
  EXPECT_EQ(l.IndexOfIgnoreCase(u"\u00E9T\u00E9"), 1);
  EXPECT_EQ(l.IndexOf(u"abc"), 0);
  l.Swap(0, 1);
  EXPECT_EQ(l.Get(0), u"\u00E9t\u00E9");
  l.Swap(0, 7);
  EXPECT_EQ(l.Get(0), u"\u00E9t\u00E9");
}

TEST(WideStringList, CustomSortOrdersByTheCallersComparison) {
  int freed = 0;
  TkxWideStringList l;
  std::vector<int> values = {5, 3, 9, 1, 5, 0, 8, 2, 7, 6, 4, 3};
  for (int v : values) l.AddObject(std::u16string(1, static_cast<char16_t>(u'a' + v)), new TProbe(&freed, v));
  int calls = 0;
  // The callback gets indices, not texts, and reads the entries through the list as it stands at
  // that moment.
  l.CustomSort([&](TkxWideStringList& AList, int AI, int AJ) {
    ++calls;
    return static_cast<int>(AList.Get(AI)[0]) - static_cast<int>(AList.Get(AJ)[0]);
  });
  std::sort(values.begin(), values.end());
  for (int i = 0; i < l.GetCount(); ++i) {
    EXPECT_EQ(l.Get(i)[0], u'a' + values[static_cast<size_t>(i)]);
    EXPECT_EQ(static_cast<TProbe*>(l.kxGetObject(i))->Id, values[static_cast<size_t>(i)]);  // objects travel along
  }
  EXPECT_GT(calls, 0);

  TkxWideStringList single;
  single.Add(u"x");
  single.CustomSort([](TkxWideStringList&, int, int) -> int { ADD_FAILURE(); return 0; });
}

TEST(WideStringList, SavesAndLoadsUtf16AndEightBitLines) {
  TkxWideStringList l;
  l.Add(u"A");
  l.Add(u"B");
  rtl::TMemoryStream m;
  l.SaveToStream(m);
  // Two bytes a character, low byte first, with no mark in front: 6 bytes a line. The length is
  // given because the literal contains zeros.
  EXPECT_EQ(Bytes(m), std::string("A\0\r\0\n\0B\0\r\0\n\0", 12));

  TkxWideStringList empty;
  rtl::TMemoryStream none;
  empty.SaveToStream(none);
  EXPECT_EQ(none.GetSize(), 0);

  TkxWideStringList text;
  text.Add(u"gr\u00FC\u00DFe \u20AC");
  text.Add(u"");
  text.Add(u"\u4E2D\u6587");
  rtl::TMemoryStream w;
  text.SaveToStream(w);
  w.SetPosition(0);
  TkxWideStringList back;
  back.Add(u"replaced");
  back.LoadFromStream(w);
  EXPECT_EQ(Texts(back), Texts(text));

  rtl::TMemoryStream a;
  text.SaveToStreamA(a);
  // The euro sign becomes 0x80, and the two Chinese characters, which have no 8-bit form here,
  // become question marks, so that line does not survive the round trip. The literal is split
  // because \xDF would take the following e as another hex digit.
  EXPECT_EQ(Bytes(a), "gr\xFC\xDF" "e \x80\r\n\r\n??\r\n");
  a.SetPosition(0);
  back.LoadFromStreamA(a);
  EXPECT_EQ(back.Get(0), text.Get(0));
  EXPECT_EQ(back.Get(2), u"??");

  testsupport::TempDir dir;
  std::u16string name = rtl::Utf8ToWide((dir / "lines.txt").string());
  text.SaveToFile(name);
  back.LoadFromFile(name);
  EXPECT_EQ(Texts(back), Texts(text));
  EXPECT_THROW(text.SaveToFile(rtl::Utf8ToWide((dir / "no" / "such.txt").string())), rtl::EFCreateError);
}
