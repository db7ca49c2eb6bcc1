// Fonts the content writer makes serve again: the same font description on the same
// page or on another page of the document adds no second font resource or dictionary.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/document/PDResource.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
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

TEST_P(WriterFontReuseTest, EveryPageUsesTheDictionaryOfTheFirst) {
  testsupport::TempDir dir;
  auto doc = pagetest::LoadText(dir, "in.pdf",
                                pagetest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                    "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"}));
  TkxFont font(GetParam().Family, 12, TFontStyles(), 0);
  std::set<uint32_t> dictionaries;
  for (int32_t p = 1; p <= 3; ++p) {
    TkxPDPage* page = doc->GetPage(p);
    for (int i = 0; i < 2; ++i) {
      if (GetParam().Shaped)
        page->TextOutU(u"Line", font, 72, 100 + 20 * i, wmHorizontal, 0);
      else
        page->TextOut(u"Line", font, 72, 100 + 20 * i, wmHorizontal, 0);
    }
    TkxPDDictionary* fonts = FontsOf(*page);
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(fonts->GetLength(), 1);
    TkxPDBaseObject* dict = fonts->GetValue(0);
    ASSERT_NE(dict, nullptr);
    ASSERT_FALSE(dict->IsDirectObject());
    dictionaries.insert(dict->GetObjNumber());
  }
  EXPECT_EQ(dictionaries.size(), 1u);
  const auto pdf = writertest::Save(*doc, dir);
  EXPECT_TRUE(pagetest::QpdfCheckClean(pdf));
  const std::string text = writertest::ToolOutput({"pdftotext", "-q", pdf.string(), "-"});
  size_t lines = 0;
  for (size_t at = text.find("Line"); at != std::string::npos; at = text.find("Line", at + 1)) ++lines;
  EXPECT_EQ(lines, 6u);
}

// The dictionaries shared go with the object table: in a file loaded later into the same
// document, the numbers they had name other objects.
TEST_P(WriterFontReuseTest, AFileLoadedLaterGetsFontsOfItsOwn) {
  writertest::TLetterPage letter;
  TkxFont font(GetParam().Family, 12, TFontStyles(), 0);
  auto write = [&](TkxPDPage& APage) {
    if (GetParam().Shaped)
      APage.TextOutU(u"Line", font, 72, 100, wmHorizontal, 0);
    else
      APage.TextOut(u"Line", font, 72, 100, wmHorizontal, 0);
  };
  write(*letter.Page);
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  for (int i = 0; i < 40; ++i) objects.push_back("<< /Kind /NotAFont >>");
  const auto second = letter.Dir / "second.pdf";
  testsupport::WriteFile(second, pagetest::BuildPdf(objects));
  letter.Doc->LoadDocument(second.string(), false);
  TkxPDPage* page = letter.Doc->GetPage(1);
  ASSERT_NE(page, nullptr);
  write(*page);
  TkxPDDictionary* fonts = FontsOf(*page);
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(fonts->GetLength(), 1);
  auto* dict = dynamic_cast<TkxPDDictionary*>(fonts->GetValue(0));
  ASSERT_NE(dict, nullptr);
  auto* type = dynamic_cast<TkxPDName*>(dict->LookUp("Type"));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->GetValue(), "Font");
}

INSTANTIATE_TEST_SUITE_P(Fonts, WriterFontReuseTest,
                         ::testing::Values(TCase{"Standard", "Helvetica", false},
                                           TCase{"Installed", "DejaVu Sans", false},
                                           TCase{"Shaped", "DejaVu Sans", true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
