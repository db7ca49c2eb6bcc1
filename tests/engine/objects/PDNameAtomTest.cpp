#include "engine/objects/PDNameAtom.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/objects/PDName.h"

using namespace pdcore;

namespace {

TEST(PDNameAtom, OneCopyPerTextComparedByIdentity) {
  const size_t before = TkxNameAtom::SharedCount();
  {
    // Built in: no shared entry, the same data every time.
    const TkxNameAtom type1("Type"), type2(std::string("Ty") + "pe");
    EXPECT_TRUE(type1.IsBuiltIn());
    EXPECT_EQ(type1.Data(), type2.Data());
    EXPECT_EQ(TkxNameAtom::SharedCount(), before);
    // Not built in: one shared entry for the text, held by both handles.
    const TkxNameAtom f1("F1xyz"), f2(std::string("F1") + "xyz");
    EXPECT_FALSE(f1.IsBuiltIn());
    EXPECT_EQ(f1.Data(), f2.Data());
    EXPECT_EQ(TkxNameAtom::SharedCount(), before + 1);
    EXPECT_NE(f1, TkxNameAtom("F1xy"));
    EXPECT_EQ(f1, "F1xyz");
    EXPECT_EQ(f1.Text(), "F1xyz");
    // Case matters; texts order by their bytes.
    EXPECT_NE(TkxNameAtom("type"), type1);
    EXPECT_TRUE(TkxNameAtom("Page") < type1);
    EXPECT_TRUE(TkxNameAtom("A\xE9") > TkxNameAtom("Az"));
  }
  // The last holder lets the text go.
  EXPECT_EQ(TkxNameAtom::SharedCount(), before);
}

TEST(PDNameAtom, EmptyAndMovedFromHandlesHoldTheEmptyName) {
  TkxNameAtom a;
  EXPECT_TRUE(a.empty());
  TkxNameAtom b("SomethingLong0123456789");
  TkxNameAtom c = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(c.Text(), "SomethingLong0123456789");
  b = c;
  EXPECT_EQ(b.Data(), c.Data());
}

TEST(PDNameAtom, PlainNamesNeedNoEscapes) {
  EXPECT_TRUE(TkxNameAtom("Type").IsPlain());
  EXPECT_TRUE(TkxNameAtom("Arial,Bold").IsPlain());
  EXPECT_FALSE(TkxNameAtom("A B").IsPlain());
  EXPECT_FALSE(TkxNameAtom("A#B").IsPlain());
  // Blank names are written as they stand.
  EXPECT_TRUE(TkxNameAtom(" ").IsPlain());
  for (const char* text : {"Type", "A B", "A#B", " ", "x(y)", "\xFF"}) {
    const TkxNameAtom name(text);
    EXPECT_EQ(name.IsPlain(), TkxPDName::GetEncodedName(text) == text) << text;
  }
}

TEST(PDNameAtom, HandlesMayBeCopiedAndFreedOnManyThreads) {
  // Threads take up and drop the same names over and over, so that a name is often let
  // go by one thread while another looks it up.
  const size_t before = TkxNameAtom::SharedCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 20000; ++i) {
        TkxNameAtom a("Shared" + std::to_string(i % 7));
        TkxNameAtom b = a;
        if ((i + t) % 3 == 0) b = TkxNameAtom("Other" + std::to_string(i % 5));
        ASSERT_TRUE(a.Text().starts_with("Shared"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(TkxNameAtom::SharedCount(), before);
}

}  // namespace
