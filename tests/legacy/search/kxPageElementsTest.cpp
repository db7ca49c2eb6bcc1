// The element classes' starting values and the owning element lists.
#include "legacy/search/kxPageElements.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Exception.h"

using namespace legacy;

namespace {

TEST(PageElements, ElementsStartEmpty) {
  const TkxPDFTextElement LText;
  EXPECT_EQ(LText.PageNumber, 0);
  EXPECT_EQ(LText.X, 0);
  EXPECT_EQ(LText.CharCount, 0);
  EXPECT_TRUE(LText.Text.empty());
  EXPECT_TRUE(LText.RawText.empty());
  EXPECT_TRUE(LText.TJAdjustments.empty());
  EXPECT_TRUE(LText.CTM.isIdentity());
  EXPECT_TRUE(LText.WorldTransform.isIdentity());
  EXPECT_FALSE(LText.UseWidths);

  const TkxPDFFormElement LForm;
  // Both parts exist from construction on, so code that fills a form element can write to them
  // directly.
  ASSERT_NE(LForm.ValueElement, nullptr);
  ASSERT_NE(LForm.RectElement, nullptr);
  EXPECT_EQ(LForm.FieldKind, cFieldKindPushButton);
  EXPECT_EQ(LForm.RectElement->X2, 0);

  const TkxPDFImageElement LImage;
  ASSERT_NE(LImage.Items, nullptr);
  EXPECT_EQ(LImage.Items->Count(), 0);
  EXPECT_TRUE(TkxPDFCurveElement().Points.empty());
}

TEST(PageElements, ListsOwnTheirElements) {
  // Counts destroyed elements. It is shared so that it outlives the list and can be read after the
  // block.
  auto LWatched = std::make_shared<int>(0);
  struct TWatched : TkxPDFLineElement {
    explicit TWatched(std::shared_ptr<int> AFreed) : Freed(std::move(AFreed)) {}
    ~TWatched() override { ++*Freed; }
    std::shared_ptr<int> Freed;
  };
  {
    TkxPDFPageElementList LList;
    auto* LFirst = LList.Add(std::make_unique<TWatched>(LWatched));
    // The list takes over the pointer, and the element stays at its address while others are
    // added.
    LFirst->X = 1;  // filled after appending, as the widget walk does
    LList.Add(std::make_unique<TWatched>(LWatched))->X = 2;
    LList.Add(std::make_unique<TWatched>(LWatched))->X = 3;
    // The order 1, 2, 3 becomes 3, 2, 1, so index 1 is still the element with X = 2. Extracting it
    // hands over ownership without destroying it.
    LList.Exchange(0, 2);
    EXPECT_EQ(LList.GetItem(0)->X, 3);
    EXPECT_EQ(LList[2]->X, 1);
    std::unique_ptr<TkxPDFPageElement> LTaken = LList.Extract(1);
    EXPECT_EQ(LTaken->X, 2);
    EXPECT_EQ(LList.Count(), 2);
    EXPECT_EQ(*LWatched, 0);
  }
  // Two elements were freed by the list and one by LTaken, each exactly once.
  EXPECT_EQ(*LWatched, 3);
}

TEST(PageElements, AnIndexOutsideTheListIsAListError) {
  TkxPDFImageItemList LItems;
  EXPECT_THROW(LItems.GetItem(0), rtl::EListError);
  LItems.Add(std::make_unique<TkxPDFImageItem>());
  EXPECT_NO_THROW(LItems.GetItem(0));
  EXPECT_THROW(LItems.GetItem(-1), rtl::EListError);
  // With a single item, index 1 is already outside, even though index 0 is valid.
  EXPECT_THROW(LItems.Exchange(0, 1), rtl::EListError);
  EXPECT_THROW(LItems.Extract(5), rtl::EListError);
}

}  // namespace
