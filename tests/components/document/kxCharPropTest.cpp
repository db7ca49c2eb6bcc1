// The character description of the page-element classes: the rectangle taken over from
// integers, a font that starts all zero, and a list that owns its characters.
#include <gtest/gtest.h>

#include "components/document/kxPDFPageElements.h"

namespace {

using namespace pdcomps::kxPDFClasses;

TEST(CharProp, RectangleFontAndOwningList) {
  const TkxCharProp one(pdcomps::TRect{1, 2, 3, 4});
  EXPECT_EQ(one.GetRect(), (pdcomps::TkxRect{1.0, 2.0, 3.0, 4.0}));
  const TkxPDFFont& font = one.GetFont();
  EXPECT_TRUE(font.GetName().empty());
  EXPECT_EQ(font.GetSize(), 0);
  EXPECT_EQ(font.GetFontType(), ftTrueType);
  EXPECT_EQ(font.GetStyle(), pdcore::TFontStyles());
  EXPECT_EQ(font.GetPenColor(), 0);
  EXPECT_EQ(font.GetFillColor(), 0);
  EXPECT_EQ(one.FRenderMode, pdcomps::trFill);
  static_assert(ftType1 == 1, "the members keep their order");

  TkxCharPropList list;
  for (int32_t i = 0; i < 3; ++i) list.Add(std::make_unique<TkxCharProp>(pdcomps::TRect{i, i, i + 1, i + 1}));
  list.GetItem(1)->GetFont().SetFontType(ftType1);
  std::unique_ptr<TkxCharProp> taken = list.Extract(1);
  EXPECT_EQ(taken->GetFont().GetFontType(), ftType1);
  EXPECT_EQ(taken->GetRect().Left, 1.0);
  list.Delete(0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItem(0)->GetRect().Left, 2.0);
  EXPECT_THROW(list.GetItem(1), std::out_of_range);
}

}  // namespace
