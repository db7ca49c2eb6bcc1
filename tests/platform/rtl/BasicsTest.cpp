/*
 * Checks small runtime helpers separately: rounding, sets of enum values, counted references and
 * message placeholders.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/RefPtr.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Set.h"

using namespace rtl;

TEST(PascalRound, HalvesGoToEven) {
  struct Case { double in; int64_t out; };
  for (Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2},
                 Case{2.4999, 2}, Case{2.5001, 3}, Case{-2.6, -3}}) {
    EXPECT_EQ(PascalRound(c.in), c.out) << c.in;
  }
}

enum TColor { clRed, clGreen, clBlue };

TEST(SetOfEnum, MembershipAndOperators) {
  Set<TColor> s{clRed, clBlue};
  EXPECT_TRUE(s.Contains(clRed));
  EXPECT_FALSE(s.Contains(clGreen));
  EXPECT_EQ((s - Set<TColor>{clRed}), Set<TColor>{clBlue});
  EXPECT_EQ((s * Set<TColor>{clGreen}).Empty(), true);
  // Each value takes the bit of its ordinal: clRed is bit 0 and clBlue bit 2.
  EXPECT_EQ(s.Bits(), 0b101u);
}

// Reports its destruction through a counter of the test's, which must outlive the last handle.
struct Counted : TRefCounted {
  explicit Counted(int* AFreed) : Freed(AFreed) {}
  ~Counted() override { ++*Freed; }
  int* Freed;
};

TEST(RefPtr, LastHandleFrees) {
  int freed = 0;
  {
    RefPtr<Counted> a = MakeRef<Counted>(&freed);
    {
      RefPtr<Counted> b = a;
      EXPECT_EQ(a->GetRefCount(), 2);
    }
    EXPECT_EQ(freed, 0);
    // A move hands the reference over, so the count stays at 1 and the source becomes empty.
    RefPtr<Counted> c = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(c->GetRefCount(), 1);
  }
  EXPECT_EQ(freed, 1);
}

TEST(FormatMessage, FillsPlaceholders) {
  EXPECT_EQ(FormatMessage("Cannot open \"%s\". %s 100%%", {"a.pdf", "No such file"}),
            "Cannot open \"a.pdf\". No such file 100%");
  // A placeholder without an argument becomes empty text.
  EXPECT_EQ(FormatMessage("%s and %s", {"one"}), "one and ");
}
