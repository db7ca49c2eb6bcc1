// The document's fonts through the component: the lists of the document and of each
// page, the wrappers' properties, the embedding of installed TrueType programs read
// back by pdffonts, an installed program's data, and the map of installed fonts.
#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Pages 1 and 2 share the TrueType font 10 (DejaVuSans, not embedded); page 2 also has
// the Type 3 font 11; page 3 has no resources.
std::string FontsPdf() {
  std::map<uint32_t, std::string> o;
  o[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
  o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 10 0 R >> >> "
         "/Contents 20 0 R >>";
  o[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 10 0 R /T3 11 0 R >> >> "
         "/Contents 20 0 R >>";
  o[5] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
  o[10] = "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 /Widths [" +
          [] {
            std::string w;
            for (int i = 32; i <= 126; ++i) w += "600 ";
            return w;
          }() +
          "] /Encoding /WinAnsiEncoding /FontDescriptor 12 0 R >>";
  o[11] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
          "/Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] >>";
  o[12] = "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
          "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>";
  o[20] = pagetest::TextStream("Hello");
  return pagetest::BuildNumberedPdf(o);
}

class DocumentFontsTest : public marktest::TLoadedTest {
protected:
  void SetUp() override {
    Load(FontsPdf());
  }
};

TEST_F(DocumentFontsTest, ListsOfTheDocumentAndOfEachPage) {
  TkxPDFFontList* all = Doc.GetFontList();
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->GetCount(), 3) << "a font of two pages is listed for each";
  EXPECT_EQ(Doc.GetFontList(), all) << "built once per document";
  EXPECT_EQ(all->GetItem(0)->GetFontType(), "TrueType");
  EXPECT_EQ(all->GetItem(0)->GetFontName(), u"DejaVuSans");
  EXPECT_EQ(all->GetItem(0)->GetEmbeddingType(), tfeNone);
  EXPECT_FALSE(all->GetItem(0)->GetIsBold());
  std::vector<std::string> kinds;
  for (int32_t i = 0; i < all->GetCount(); ++i) kinds.push_back((*all)[i]->GetFontType());
  EXPECT_EQ(kinds, (std::vector<std::string>{"TrueType", "TrueType", "Type3"}));
  EXPECT_THROW(all->GetItem(3), rtl::EListError);

  EXPECT_EQ(Doc.GetFontList(1)->GetCount(), 1);
  EXPECT_EQ(Doc.GetFontList(2)->GetCount(), 2);
  TkxPDFFontList* none = Doc.GetFontList(3);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetCount(), 0);

  // A reload frees the engine's fonts: the old wrappers read neutral values.
  TkxPDFFontObject* old = all->GetItem(0);
  ASSERT_TRUE(Doc.LoadFromFile(U(Source), u""));
  EXPECT_EQ(old->GetFontType(), "");
  EXPECT_NE(Doc.GetFontList(), nullptr);
  EXPECT_EQ(Doc.GetFontList()->GetCount(), 3);
}

TEST_F(DocumentFontsTest, EmbeddingOnlyTheMatchingInstalledPrograms) {
  if (!testsupport::OracleAvailable("pdffonts")) return;
  Doc.EmbedUsedTrueTypeFonts(u"DejaVuSans", pdcore::TFontStyles{pdcore::fsBold});
  const fs::path unchanged = Dir / "unchanged.pdf";
  Doc.SaveToFile(U(unchanged), false, true);
  for (const marktest::TFontRow& f : marktest::Fonts(unchanged))
    EXPECT_TRUE(f.Type != "TrueType" || !f.Embedded) << f.Name;
  Doc.EmbedUsedTrueTypeFonts();
  const fs::path embedded = Dir / "embedded.pdf";
  Doc.SaveToFile(U(embedded), false, false);
  bool dejavu = false;
  for (const marktest::TFontRow& f : marktest::Fonts(embedded))
    if (f.Name == "DejaVuSans") dejavu = f.Embedded;
  EXPECT_TRUE(dejavu) << marktest::Describe(marktest::Fonts(embedded));
}

TEST_F(DocumentFontsTest, InstalledFontsAndTheirPrograms) {
  struct TProbe : TkxPDFDocument {
    using TkxPDFDocument::GetFonts;
    using TkxPDFDocument::GetTrueTypeFontData;
  } probe;
  const std::vector<std::u16string> fonts = probe.GetFonts();
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), u"DejaVuSans=DejaVu Sans"), fonts.end());
  for (const std::u16string& line : fonts) EXPECT_EQ(line.substr(0, line.find(u'=')).find(u' '), std::u16string::npos);
  TFont font;
  font.Name = u"DejaVu Sans";
  rtl::TMemoryStream data;
  probe.GetTrueTypeFontData(font, data);
  ASSERT_GT(data.GetSize(), 1000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetMemory()), 4), std::string("\0\1\0\0", 4));
}

TEST(DocumentFontsNoDocumentTest, NullAndNothing) {
  TkxPDFDocument doc;
  EXPECT_EQ(doc.GetFontList(), nullptr);
  EXPECT_EQ(doc.GetFontList(1), nullptr);
  EXPECT_NO_THROW(doc.EmbedUsedTrueTypeFonts());
}

}  // namespace
