// Form flattening: the fields leave the form (qpdf --json --json-key=acroform) and
// their values stand where the fields were (pdftotext -bbox) on plain, turned and
// crop-shifted pages; a checked box and a chosen radio item draw the ZapfDingbats
// symbol (pdffonts); hidden and signature fields draw nothing; a name in another letter
// case flattens and removes the same field; FDF export carries the values.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// A field's place on the page as shown: top-down points.
struct TPlace {
  double X1, Y1, X2, Y2;
};

std::string Widget(const std::string& AEntries, const std::string& ARect, int APage) {
  return "<< /Type /Annot /Subtype /Widget /F 4 /P " + std::to_string(APage) + " 0 R /Rect [" + ARect + "] " + AEntries +
         " >>";
}

// Page 3 plain, page 4 turned by 90 degrees, page 5 with a shifted crop box (as in
// ThreeKindsPdf), with text fields, a checked box, a radio group whose second item is
// chosen (no bit 0x4000), a hidden field, a signature and a right-justified field.
std::string FormPdf() {
  std::map<uint32_t, std::string> o;
  o[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 20 0 R >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
  o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R 11 0 R 13 0 R 19 0 R 14 0 R 15 0 R "
         "16 0 R 24 0 R] >>";
  o[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 /Annots [17 0 R] >>";
  o[5] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [50 100 562 700] /Annots [18 0 R] >>";
  o[10] = Widget("/FT /Tx /T (name) /V (Hello) /DA (/Helv 10 Tf 0 g) /Q 0", "100 700 300 720", 3);
  o[11] = Widget("/FT /Btn /T (agree) /V /Yes /AS /Yes /DA (/ZaDb 0 Tf 0 g) /MK << /CA (4) >> "
                 "/AP << /N << /Yes 23 0 R /Off 23 0 R >> >>",
                 "100 650 115 665", 3);
  o[12] = "<< /FT /Btn /Ff 32768 /T (choice) /V /B /DA (/ZaDb 0 Tf 0 g) /Kids [13 0 R 19 0 R] >>";
  o[13] = Widget("/Parent 12 0 R /AS /Off /MK << /CA (l) >> /AP << /N << /A 23 0 R /Off 23 0 R >> >>",
                 "200 650 215 665", 3);
  o[19] = Widget("/Parent 12 0 R /AS /B /MK << /CA (l) >> /AP << /N << /B 23 0 R /Off 23 0 R >> >>",
                 "250 650 265 665", 3);
  o[14] = "<< /Type /Annot /Subtype /Widget /F 2 /P 3 0 R /Rect [100 600 300 620] /FT /Tx /T (secret) /V (Secret) "
          "/DA (/Helv 10 Tf 0 g) >>";
  o[15] = Widget("/FT /Sig /T (sig)", "0 0 0 0", 3);
  o[16] = Widget("/FT /Tx /T (amount) /V (42.50) /DA (/Helv 12 Tf 0 g) /Q 2", "300 550 500 570", 3);
  o[24] = Widget("/FT /Tx /Ff 4096 /T (notes) /V (one two three four five six) /DA (/Helv 10 Tf 0 g)",
                 "100 420 200 490", 3);
  o[17] = Widget("/FT /Tx /T (turned) /V (Sideways) /DA (/Helv 10 Tf 0 g)", "100 100 120 300", 4);
  o[18] = Widget("/FT /Tx /T (shifted) /V (Moved) /DA (/Helv 10 Tf 0 g)", "150 500 350 520", 5);
  o[20] = "<< /Fields [10 0 R 11 0 R 12 0 R 14 0 R 15 0 R 16 0 R 24 0 R 17 0 R 18 0 R] /DA (/Helv 0 Tf 0 g) "
          "/DR << /Font << /Helv 21 0 R /ZaDb 22 0 R >> >> >>";
  o[21] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  o[22] = "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>";
  o[23] = pagetest::StreamObject("", "/Type /XObject /Subtype /Form /BBox [0 0 15 15]");
  return pagetest::BuildNumberedPdf(o);
}

// Where the fields lie on the pages as shown.
const TPlace kName{100, 72, 300, 92};            // page 1
const TPlace kAgree{100, 127, 115, 142};         // page 1
const TPlace kChoiceB{250, 127, 265, 142};       // page 1
const TPlace kAmount{300, 222, 500, 242};        // page 1
const TPlace kNotes{100, 302, 200, 372};         // page 1, multi-line
const TPlace kTurned{100, 100, 300, 120};        // page 2: /Rect turned with the page
const TPlace kShifted{100, 180, 300, 200};       // page 3: /Rect less the crop box's corner

// The word's first character stands inside the field, its line inside the field's height.
bool StandsIn(const marktest::TWord& AWord, const TPlace& APlace) {
  return !AWord.Text.empty() && AWord.XMin >= APlace.X1 - 0.5 && AWord.XMin <= APlace.X2 &&
         AWord.YMid() >= APlace.Y1 && AWord.YMid() <= APlace.Y2;
}

std::string Names(const fs::path& APdf) {
  return testsupport::RunTool({"qpdf", "--json", "--json-key=acroform", APdf.string()}).Output;
}

class FlattenTest : public marktest::TLoadedTest {
protected:
  void SetUp() override {
    Load(FormPdf());
  }
};

TEST_F(FlattenTest, EveryFieldOfTheRangeBecomesPageContentAtItsPlace) {
  if (!testsupport::OracleAvailable("qpdf") || !testsupport::OracleAvailable("pdftotext") ||
      !testsupport::OracleAvailable("pdffonts"))
    return;
  ASSERT_EQ(Doc.GetFormFieldCount(), 9);
  Doc.FlattenFormFieldsOnPage(u"1-3");
  EXPECT_EQ(Doc.GetFormFieldCount(), 0);
  const fs::path out = Save("flat.pdf");

  const std::string acroform = Names(out);
  for (const char* name : {"name", "agree", "choice", "secret", "sig", "amount", "notes", "turned", "shifted"})
    EXPECT_EQ(acroform.find(std::string("\"") + name + "\""), std::string::npos) << name << "\n" << acroform;

  const std::vector<marktest::TWord> page1 = marktest::Words(out, 1);
  EXPECT_TRUE(StandsIn(marktest::FindWord(page1, "Hello"), kName));
  const marktest::TWord amount = marktest::FindWord(page1, "42.50");
  EXPECT_TRUE(StandsIn(amount, kAmount));
  EXPECT_NEAR(amount.XMax, kAmount.X2 - 2, 1.5) << "right-justified";
  EXPECT_TRUE(marktest::FindWord(page1, "Secret").Text.empty()) << "a hidden field draws nothing";
  // The check of the box and the circle of the chosen item, one each.
  int inBox = 0, inItem = 0;
  for (const marktest::TWord& w : page1) {
    inBox += StandsIn(w, kAgree);
    inItem += StandsIn(w, kChoiceB);
  }
  EXPECT_EQ(inBox, 1);
  EXPECT_EQ(inItem, 1) << "a chosen radio item stays chosen without bit 0x4000";
  // A multi-line field's text wider than the field is broken into lines inside it.
  std::set<double> rows;
  for (const char* word : {"one", "two", "three", "four", "five", "six"}) {
    const marktest::TWord w = marktest::FindWord(page1, word);
    EXPECT_TRUE(StandsIn(w, kNotes)) << word;
    EXPECT_LE(w.XMax, kNotes.X2) << word;
    rows.insert(std::round(w.YMin));
  }
  EXPECT_GE(rows.size(), 2u);
  EXPECT_TRUE(StandsIn(marktest::FindWord(marktest::Words(out, 2), "Sideways"), kTurned));
  EXPECT_TRUE(StandsIn(marktest::FindWord(marktest::Words(out, 3), "Moved"), kShifted));

  // The symbols are drawn, not only there as text: the written ZapfDingbats keeps its
  // own encoding.
  if (testsupport::OracleAvailable("pdftoppm")) {
    const marktest::TPixels pixels = marktest::Render(out, 1);
    for (const TPlace& place : {kAgree, kChoiceB}) {
      int dark = 0;
      for (int x = static_cast<int>(place.X1); x < place.X2; ++x)
        for (int y = static_cast<int>(place.Y1); y < place.Y2; ++y) dark += pixels.At(x, y).R < 128;
      EXPECT_GT(dark, 4) << place.X1 << "," << place.Y1;
    }
  }
  bool zapf = false;
  for (const marktest::TFontRow& f : marktest::Fonts(out)) zapf |= f.Name.find("ZapfDingbats") != std::string::npos;
  EXPECT_TRUE(zapf) << marktest::Describe(marktest::Fonts(out));
}

TEST_F(FlattenTest, ANameInOtherLetterCaseFlattensAndRemovesTheSameField) {
  if (!testsupport::OracleAvailable("qpdf") || !testsupport::OracleAvailable("pdftotext")) return;
  Doc.FlattenFormFields(u"NAME");
  EXPECT_THROW(Doc.FlattenFormFields(u"nothing"), EFieldNotFound);
  // Field 1 is now the check box.
  Doc.FlattenFormFields(1);
  Doc.FlattenFormFields(99);
  EXPECT_EQ(Doc.GetFormFieldCount(), 7);
  const fs::path out = Save("one.pdf");
  const std::string acroform = Names(out);
  EXPECT_EQ(acroform.find("\"name\""), std::string::npos) << acroform;
  EXPECT_EQ(acroform.find("\"agree\""), std::string::npos) << acroform;
  EXPECT_NE(acroform.find("\"amount\""), std::string::npos) << acroform;
  const std::vector<marktest::TWord> page1 = marktest::Words(out, 1);
  EXPECT_TRUE(StandsIn(marktest::FindWord(page1, "Hello"), kName));
  EXPECT_FALSE(Doc.FFlag);
}

TEST_F(FlattenTest, FdfExportCarriesTheValues) {
  const fs::path fdf = Dir / "values.fdf";
  Doc.ExportFDFDataTo(U(fdf));
  const std::string text = testsupport::ReadFile(fdf);
  EXPECT_TRUE(text.starts_with("%FDF")) << text.substr(0, 40);
  EXPECT_NE(text.find("(name)"), std::string::npos);
  EXPECT_NE(text.find("Hello"), std::string::npos);
  EXPECT_NE(text.find("42.50"), std::string::npos);
}

TEST(FlattenNoDocumentTest, NothingWithoutAnEngineDocument) {
  TkxPDFDocument doc;
  EXPECT_NO_THROW(doc.FlattenFormFields(1));
  EXPECT_NO_THROW(doc.FlattenFormFields(u"x"));
  EXPECT_NO_THROW(doc.FlattenFormFieldsOnPage(u"1"));
  EXPECT_NO_THROW(doc.ExportFDFDataTo(u"/nonexistent/x.fdf"));
}

}  // namespace
