// Destinations over explicit destination arrays and free-standing ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/PDDestination.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
using navtest::TNavDoc;

namespace {

// Object number of the array under test. It lies well above the page objects, which begin at 3, so
// it replaces none of them.
constexpr uint32_t kDestNum = 20;

// One destination array with what it must read as. HasPage is false where the first element leads
// to no page of this document, and GetPage must then return null.
struct TDestCase {
  const char* Array;
  TkxPageDisplayOptions Option;
  double Left, Top, Right, Bottom;
  bool HasPage;
};

class DestinationArrays : public ::testing::TestWithParam<TDestCase> {};

TEST_P(DestinationArrays, ReadPageOptionAndRect) {
  const TDestCase& c = GetParam();
  TNavDoc file(pagetest::MakePdf(5, "", {{kDestNum, c.Array}}));
  TkxPDDestination dest(&file.Doc, nullptr, file.Object(kDestNum));
  EXPECT_EQ(dest.GetDisplayOption(), c.Option);
  const TkxPDRect& rect = *dest.GetRect();
  EXPECT_DOUBLE_EQ(rect.GetLeft(), c.Left);
  EXPECT_DOUBLE_EQ(rect.GetTop(), c.Top);
  EXPECT_DOUBLE_EQ(rect.GetRight(), c.Right);
  EXPECT_DOUBLE_EQ(rect.GetBottom(), c.Bottom);
  if (c.HasPage) {
    ASSERT_NE(dest.GetPage(), nullptr);
    // Pages count from 1 and page n is object n + 2, so 5 0 R is page 3. Comparing pointers checks
    // that the destination hands out the document's own page object and not a second one.
    EXPECT_EQ(dest.GetPage(), file.Doc.GetPage(3));
  } else {
    EXPECT_EQ(dest.GetPage(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationArrays,
    ::testing::Values(TDestCase{"[5 0 R /XYZ 100 700 0]", TkxPageDisplayOptions::FitZoom, 100, 700, 0, 0, true},
                      TDestCase{"[5 0 R /XYZ null null null]", TkxPageDisplayOptions::FitZoom, 0, 0, 0, 0, true},
                      TDestCase{"[5 0 R /FitR 10 20 300 400]", TkxPageDisplayOptions::FitRect, 10, 20, 300, 400, true},
                      TDestCase{"[5 0 R /FitH 500]", TkxPageDisplayOptions::FitHeight, 0, 500, 0, 0, true},
                      TDestCase{"[5 0 R /FitBV 12.5]", TkxPageDisplayOptions::FitBoundingBoxWidth, 12.5, 0, 0, 0, true},
                      TDestCase{"[5 0 R /Fit]", TkxPageDisplayOptions::FitAll, 0, 0, 0, 0, true},
                      // Too short: the missing numbers read as 0.
                      TDestCase{"[5 0 R /FitR 10]", TkxPageDisplayOptions::FitRect, 10, 0, 0, 0, true},
                      // An unknown name: the rectangle stays blank.
                      TDestCase{"[5 0 R /Zoom 1 2 3]", TkxPageDisplayOptions::None, -1, -1, -1, -1, true},
                      // Remote destinations name pages by number; a reference to no page.
                      TDestCase{"[4 /Fit]", TkxPageDisplayOptions::FitAll, 0, 0, 0, 0, false},
                      TDestCase{"[1 0 R /Fit]", TkxPageDisplayOptions::FitAll, 0, 0, 0, 0, false},
                      TDestCase{"[]", TkxPageDisplayOptions::None, -1, -1, -1, -1, false}));

TEST(Destination, BlankAndFromValues) {
  TkxPDDestination blank;
  EXPECT_EQ(blank.GetDisplayOption(), TkxPageDisplayOptions::None);
  EXPECT_EQ(blank.GetPage(), nullptr);
  EXPECT_DOUBLE_EQ(blank.GetRect()->GetLeft(), -1.0);
  EXPECT_DOUBLE_EQ(blank.GetRect()->GetBottom(), -1.0);

  // A null rectangle is accepted and leaves the sides at -1, just as in a destination built
  // without arguments.
  TkxPDDestination noRect(nullptr, nullptr, TkxPageDisplayOptions::FitAll, nullptr);
  EXPECT_DOUBLE_EQ(noRect.GetRect()->GetTop(), -1.0);

  TkxPDRect rect(1, 2, 3, 4);
  TkxPDDestination fromValues(nullptr, nullptr, TkxPageDisplayOptions::FitRect, &rect);
  rect.SetLeft(99);  // the destination copied the sides
  EXPECT_DOUBLE_EQ(fromValues.GetRect()->GetLeft(), 1);
  EXPECT_DOUBLE_EQ(fromValues.GetRect()->GetBottom(), 4);
}

TEST(Destination, OptionSetBeforeTheFirstReadDecidesHowTheArrayIsRead) {
  TNavDoc file(pagetest::MakePdf(1, "", {{kDestNum, "[3 0 R /FitR 10 20 300 400]"}}));
  TkxPDDestination dest(&file.Doc, nullptr, file.Object(kDestNum));
  // No getter has run yet, so the array is still unread. The option set here wins over the /FitR
  // in the array: the numbers are then read as for /Fit, which takes none, and the right side
  // becomes 0 instead of 300. Calling a getter before this line would change the result.
  dest.SetDisplayOption(TkxPageDisplayOptions::FitAll);
  EXPECT_DOUBLE_EQ(dest.GetRect()->GetRight(), 0);
  // Values once read are the truth; the array is not changed.
  dest.GetRect()->SetRight(5);
  EXPECT_DOUBLE_EQ(dest.GetRect()->GetRight(), 5);
  EXPECT_EQ(dest.GetDisplayOption(), TkxPageDisplayOptions::FitAll);
}

TEST(Destination, NamesOfDisplayOptionsRoundTrip) {
  // The loop skips value 0 and needs the enumerators to be contiguous with FitBoundingBoxWidth as
  // the last one; an option added behind it would go untested unless this bound moves too.
  for (int i = 1; i <= static_cast<int>(TkxPageDisplayOptions::FitBoundingBoxWidth); ++i) {
    const auto option = static_cast<TkxPageDisplayOptions>(i);
    // Starts as None so that a lookup which returned true without setting the option would fail
    // the comparison below.
    TkxPageDisplayOptions back = TkxPageDisplayOptions::None;
    EXPECT_TRUE(TkxPDDestination::DisplayOptionOfName(TkxPDDestination::NameOfDisplayOption(option), back));
    EXPECT_EQ(back, option);
  }
  TkxPageDisplayOptions none = TkxPageDisplayOptions::None;
  EXPECT_FALSE(TkxPDDestination::DisplayOptionOfName("fit", none));  // case-sensitive
}

}  // namespace
