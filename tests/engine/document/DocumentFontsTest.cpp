// The fonts in use through the engine document: per page (inherited resources
// included), for the whole document, enumerated, and the embedding of installed
// TrueType programs.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/fonts/PDFont.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDStream.h"
#include "tests/engine/document/DocumentTestSupport.h"

using namespace pdcore;
using pagetest::LoadText;
using testsupport::TempDir;

namespace {

// One page using a non-embedded bold TrueType font (of an installed family) and a Type 1
// font, one using a TrueType font with an embedded program.
std::string TrueTypePdf() {
  return pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R /F2 7 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F3 8 0 R >> >> >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans,Bold /FirstChar 32 /LastChar 32 /Widths [278] "
      "/FontDescriptor 6 0 R >>",
      "<< /Type /FontDescriptor /FontName /DejaVuSans,Bold /Flags 262176 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
      "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 32 /Widths [278] "
      "/FontDescriptor 9 0 R >>",
      "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 900 "
      "/Descent -200 /CapHeight 700 /StemV 80 /FontFile2 10 0 R >>",
      "<< /Length 4 /Length1 4 >>\nstream\nfake\nendstream",
  });
}

TkxPDDictionary* Descriptor(TkxPDDocument& ADoc, uint32_t ANumber) {
  return static_cast<TkxPDDictionary*>(ADoc.GetBaseDoc()->GetObject(ANumber));
}

TEST(DocumentFontsTest, PageAndDocumentFontLists) {
  TempDir dir;
  auto doc = LoadText(dir, "fonts.pdf", doctest::InheritingPdf({"a", "b", "c"}));
  TkxPDFontList* page2 = doc->GetFontList(2);
  ASSERT_NE(page2, nullptr);
  EXPECT_EQ(page2->size(), 2u);  // both inherited from the intermediate node
  EXPECT_EQ(doc->GetFontList(4), nullptr);
  const size_t all = doc->GetFontList().size();
  EXPECT_EQ(all, 6u);  // listed once per page
  EXPECT_EQ(doc->GetFontList().size(), all);
}

TEST(DocumentFontsTest, EnumFontsStopsWhenTheHandlerSaysSo) {
  TempDir dir;
  auto doc = LoadText(dir, "fonts.pdf", doctest::InheritingPdf({"a", "b", "c"}));
  std::vector<std::string> names;
  doc->EnumFonts(1, 3, nullptr);  // without OnEnumFontEvent nothing runs
  doc->OnEnumFontEvent = [&](TkxPDFont*, std::string& AName, bool&) { names.push_back(AName); };
  doc->EnumFonts(1, 3, nullptr);
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(names.front(), "Arial");  // Helvetica under its alias
  names.clear();
  doc->OnEnumFontEvent = [&](TkxPDFont*, std::string& AName, bool& AGoOn) {
    names.push_back(AName);
    AGoOn = false;
  };
  doc->EnumFonts(1, 3, nullptr);
  EXPECT_EQ(names.size(), 1u);
  names.clear();
  doc->EnumFonts(2, 1, nullptr);
  EXPECT_TRUE(names.empty());
}

TEST(DocumentFontsTest, EmbeddingInstalledTrueTypePrograms) {
  TempDir dir;
  auto doc = LoadText(dir, "tt.pdf", TrueTypePdf());
  // Another name or style, and subset embedding, embed nothing.
  doc->EmbedUsedTrueTypeFonts("DejaVuSans", TFontStyles{fsItalic}, etFull);
  doc->EmbedUsedTrueTypeFonts("Times", TFontStyles{fsBold}, etFull);
  doc->EmbedUsedTrueTypeFonts("DejaVuSans", TFontStyles{fsBold}, etSubset);
  doc->EmbedUsedTrueTypeFonts("DejaVuSans", TFontStyles{fsBold}, etNone);
  EXPECT_EQ(Descriptor(*doc, 6)->LookUp("FontFile2"), nullptr);

  const std::vector<std::string> left = doc->EmbedUsedTrueTypeFonts("DejaVuSans", TFontStyles{fsBold}, etFull);
  TkxPDBaseObject* program = Descriptor(*doc, 6)->LookUp("FontFile2");
  if (!program) PD_SKIP_OR_FAIL("DejaVu Sans Bold is not installed");
  EXPECT_TRUE(left.empty());
  ASSERT_TRUE(program->IsStream());
  EXPECT_GT(static_cast<TkxPDStream*>(program)->GetDict()->GetLength(), 0);
  // The font that has a program of its own keeps it.
  TkxPDBaseObject* own = Descriptor(*doc, 9)->LookupRefObj("FontFile2");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetObjNumber(), 10u);

  PD_SKIP_WITHOUT_TOOL("qpdf");
  pagetest::SaveFull(*doc, dir / "out.pdf");
  EXPECT_TRUE(pagetest::QpdfCheckClean(dir / "out.pdf"));
}

}  // namespace
