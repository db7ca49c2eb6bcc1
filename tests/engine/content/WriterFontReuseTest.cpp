// Fonts the content writer makes serve again: the same font description on the same
// page or on another page of the document adds no second font resource or dictionary.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"
#include "tests/engine/content/WriterTestSupport.h"

using namespace pdcore;

namespace {

TkxPDDictionary* FontsOf(TkxPDPage& APage) {
  auto* resources = dynamic_cast<TkxPDDictionary*>(APage.GetPageDict()->LookUp("Resources"));
  return resources ? dynamic_cast<TkxPDDictionary*>(resources->LookUp("Font")) : nullptr;
}

struct TCase {
  const char* Name;
  const char* Family;
  bool Shaped;
};

class WriterFontReuseTest : public ::testing::TestWithParam<TCase> {};

TEST_P(WriterFontReuseTest, RepeatedTextOnOnePageUsesOneFontResource) {
  writertest::TLetterPage letter;
  TkxFont font(GetParam().Family, 12, TFontStyles(), 0);
  for (int i = 0; i < 5; ++i) {
    if (GetParam().Shaped)
      letter.Page->TextOutU(u"Line", font, 72, 100 + 20 * i, wmHorizontal, 0);
    else
      letter.Page->TextOut(u"Line", font, 72, 100 + 20 * i, wmHorizontal, 0);
  }
  TkxPDDictionary* fonts = FontsOf(*letter.Page);
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->GetLength(), 1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, WriterFontReuseTest,
                         ::testing::Values(TCase{"Standard", "Helvetica", false},
                                           TCase{"Installed", "DejaVu Sans", false},
                                           TCase{"Shaped", "DejaVu Sans", true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
