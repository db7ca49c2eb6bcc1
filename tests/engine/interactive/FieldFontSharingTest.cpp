// The appearance streams of a filled form share one font dictionary per document: every
// stream's /Resources /Font names that one dictionary, whatever size and colour its /DA
// asks for; two documents filled side by side each get their own; a document filled
// again after a save makes a new one in the new output. Viewers still show every value
// (pdftotext on a copy without /NeedAppearances), and qpdf --check passes.
#include <gtest/gtest.h>

#include <regex>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFieldContent.h"
#include "engine/interactive/PDFormField.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/engine/interactive/FormTestSupport.h"
#include "tests/engine/objects/RoundTripSupport.h"

using namespace pdcore;
using testsupport::TempDir;

namespace {

constexpr int kPages = 3;
constexpr int kFieldsPerPage = 20;
// Sizes and colours differ, the font does not: one dictionary serves them all (size 0
// picks a size that fits).
constexpr const char* kDefaultAppearances[] = {"/Helv 10 Tf 0 g", "/Helv 12 Tf 0 0 1 rg", "/Helv 0 Tf 0.5 g"};

std::string FieldName(int APage, int AIndex) { return "f" + std::to_string(APage) + "_" + std::to_string(AIndex); }

// kPages pages of kFieldsPerPage single-line text fields, each merged with its widget.
std::string ManyFieldsPdf() {
  std::map<uint32_t, std::string> objects;
  std::string kids, fields;
  uint32_t next = pagetest::kFirstPageNum + kPages;
  for (int p = 0; p < kPages; ++p) {
    const uint32_t page = pagetest::kFirstPageNum + p;
    std::string annots;
    for (int i = 0; i < kFieldsPerPage; ++i) {
      const uint32_t field = next++;
      const int y = 40 + i * 36;
      objects[field] = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + FieldName(p, i) + ") /V (old) /DA (" +
                       kDefaultAppearances[(p * kFieldsPerPage + i) % 3] + ") /Rect [72 " + std::to_string(y) +
                       " 320 " + std::to_string(y + 20) + "] /F 4 /P " + std::to_string(page) + " 0 R >>";
      annots += std::to_string(field) + " 0 R ";
      fields += std::to_string(field) + " 0 R ";
    }
    objects[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
    kids += std::to_string(page) + " 0 R ";
  }
  objects[pagetest::kCatalogNum] =
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields + "] /DA (/Helv 10 Tf 0 g) >> >>";
  objects[pagetest::kPagesNum] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return pagetest::BuildNumberedPdf(objects);
}

std::u16string Value(const std::string& ARound, int APage, int AIndex) {
  const std::string text = ARound + " " + FieldName(APage, AIndex);
  return std::u16string(text.begin(), text.end());
}

void Fill(TkxPDDocument& ADoc, const std::string& ARound, int APage, int AIndex) {
  TkxPDFormField* field = ADoc.GetFormField(APage + 1, FieldName(APage, AIndex));
  ASSERT_NE(field, nullptr) << FieldName(APage, AIndex);
  field->SetValue(Value(ARound, APage, AIndex));
}

// Saved as qpdf reads it: one font dictionary, which every form XObject's /Resources
// /Font holds as its only entry; with /NeedAppearances removed, pdftotext finds every
// value of ARound.
void ExpectOneSharedFont(const std::filesystem::path& APath, const std::string& ARound, const TempDir& ADir) {
  SCOPED_TRACE(APath.filename().string());
  EXPECT_EQ(roundtrip::QpdfCheck(APath), 0);
  const annottest::TQpdfObjects objects = annottest::QpdfObjects(APath);
  std::vector<uint32_t> fonts;
  int streams = 0;
  for (const auto& [number, entries] : objects) {
    auto entry = [&](const std::string& AKey) {
      const auto found = entries.find(AKey);
      return found == entries.end() ? std::string() : found->second;
    };
    if (entry("/Type") == "\"/Font\"" && entry("/Subtype") == "\"/TrueType\"") fonts.push_back(number);
  }
  ASSERT_EQ(fonts.size(), 1u);
  const std::string shared = "{\"/FHelv\":\"" + std::to_string(fonts[0]) + " 0 R\"}";
  const std::regex fontEntry("\"/Font\":(\\{[^}]*\\})");
  for (const auto& [number, entries] : objects) {
    const auto subtype = entries.find("/Subtype");
    if (subtype == entries.end() || subtype->second != "\"/Form\"") continue;
    ++streams;
    const auto resources = entries.find("/Resources");
    ASSERT_NE(resources, entries.end()) << number;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(resources->second, match, fontEntry)) << number << " " << resources->second;
    EXPECT_EQ(match[1].str(), shared) << number;
  }
  EXPECT_EQ(streams, kPages * kFieldsPerPage);

  const std::filesystem::path shown = ADir / (APath.stem().string() + "-shown.pdf");
  const testsupport::ToolResult stripped =
      annottest::PythonRun("without_need_appearances.py", {APath.string(), shown.string()});
  ASSERT_EQ(stripped.ExitCode, 0) << stripped.Output;
  const testsupport::ToolResult text = annottest::RunBounded({"pdftotext", "-layout", shown.string(), "-"});
  ASSERT_EQ(text.ExitCode, 0) << text.Output;
  for (int p = 0; p < kPages; ++p)
    for (int i = 0; i < kFieldsPerPage; ++i) {
      const std::u16string value = Value(ARound, p, i);
      EXPECT_NE(text.Output.find(std::string(value.begin(), value.end())), std::string::npos) << FieldName(p, i);
    }
}

}  // namespace

TEST(FieldFontSharingTest, AFilledFormHasOneFontDictionaryPerDocument) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  TempDir dir;
  testsupport::WriteFile(dir / "form.pdf", ManyFieldsPdf());
  // Two documents of the same file number their new objects alike: a font shared
  // between them would be a reference to the other document's object.
  auto first = pagetest::Load(dir / "form.pdf");
  auto second = pagetest::Load(dir / "form.pdf");
  for (int p = 0; p < kPages; ++p)
    for (int i = 0; i < kFieldsPerPage; ++i) {
      Fill(*first, "one", p, i);
      Fill(*second, "two", kPages - 1 - p, i);
    }
  pagetest::SaveFull(*first, dir / "first.pdf");
  pagetest::SaveFull(*second, dir / "second.pdf");
  ExpectOneSharedFont(dir / "first.pdf", "one", dir);
  ExpectOneSharedFont(dir / "second.pdf", "two", dir);

  // A save frees the objects made since the load: filling again makes the font anew.
  for (int p = 0; p < kPages; ++p)
    for (int i = 0; i < kFieldsPerPage; ++i) Fill(*first, "again", p, i);
  pagetest::SaveFull(*first, dir / "again.pdf");
  ExpectOneSharedFont(dir / "again.pdf", "again", dir);
}

// Numbers of a /DA are scanned in place; anything else is an operator or a name.
TEST(FieldFontSharingTest, DefaultAppearanceNumbersAreScannedInPlace) {
  struct TCase {
    const char* DA;
    bool Found;
    int32_t Size;
  } const cases[] = {
      {"/Helv +9 Tf", true, 9},        {"/Helv .5e1 Tf", true, 5},  {"/Helv 9. Tf", true, 9},
      {"\t/Helv\r\n11\fTf", true, 11}, {"/Helv 1e400 Tf", false, -1}, {"/Helv nan Tf", false, -1},
      {"/Helv 0x10 Tf", false, -1},    {"/Helv 10Tf", false, -1},    {"", false, -1},
  };
  for (const TCase& c : cases) {
    int32_t size = -1;
    std::string color;
    EXPECT_EQ(fieldcontent::ParseDefaultAppearance(c.DA, size, color), c.Found) << c.DA;
    EXPECT_EQ(size, c.Size) << c.DA;
  }
}

// Page text and a filled field in Helvetica share one font dictionary, whose /Widths
// give every WinAnsi character its width in the font's metrics (the URW font made to
// Helvetica's widths, through the Adobe Glyph List): "Zoë Tester" keeps its space where
// MuPDF places the glyphs (it read "ZoëTester" when the widths were taken in
// StandardEncoding's order).
TEST(FieldFontSharingTest, WrittenWidthsFollowTheDeclaredEncoding) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  testsupport::WriteFile(dir / "form.pdf", ManyFieldsPdf());
  auto doc = pagetest::Load(dir / "form.pdf");
  doc->GetPage(1)->TextOut(u"Page text \u00E9\u00E4\u00FC\u00DF\u20AC\u2013", TkxFont("Arial", 12, TFontStyles(), 0),
                           72, 20, wmHorizontal, 0);
  for (int i = 0; i < kFieldsPerPage; ++i) doc->GetFormField(1, FieldName(0, i))->SetValue(u"Zo\u00EB Tester");
  const std::filesystem::path saved = dir / "widths.pdf";
  pagetest::SaveFull(*doc, saved);
  ASSERT_EQ(roundtrip::QpdfCheck(saved), 0);
  const testsupport::ToolResult widths = annottest::PythonRun("simple_font_widths.py", {saved.string()});
  ASSERT_EQ(widths.ExitCode, 0) << widths.Output;
  EXPECT_EQ(widths.Output, "fonts|1\n");

  const std::filesystem::path shown = dir / "shown.pdf";
  ASSERT_EQ(annottest::PythonRun("without_need_appearances.py", {saved.string(), shown.string()}).ExitCode, 0);
  // MuPDF puts a blank between glyphs that stand apart: the text follows the widths.
  const testsupport::ToolResult text =
      annottest::RunBounded({"mutool", "draw", "-q", "-F", "txt", "-o", "-", shown.string(), "1"});
  ASSERT_EQ(text.ExitCode, 0) << text.Output;
  const std::string& line = text.Output;
  EXPECT_NE(line.find("Zo\u00EB Tester"), std::string::npos) << line.substr(0, 400);
  EXPECT_EQ(line.find("Zo\u00EBTester"), std::string::npos);
}
