// The document's fonts through the component: the lists of the document and of each
// page, the wrappers' properties, the embedding of installed TrueType programs read
// back by pdffonts, an installed program's data, and the map of installed fonts.
#include <gtest/gtest.h>

#include <regex>

#include "engine/fonts/PDFont.h"
#include "engine/objects/PDDictionary.h"
#include "platform/rtl/Classes.h"
#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// A Type 3 font without glyphs (and without a /BaseFont).
constexpr const char* kType3Font =
    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
    "/Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] >>";

// Pages 1 and 2 share the TrueType font 10 (DejaVuSans, not embedded); page 2 also has
// the Type 3 font 11; page 3 has no resources.
std::string FontsPdf() {
  // The key is the object number in the file, so the references in the texts below must match
  // these keys. Gaps between the numbers are allowed.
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
            // /Widths needs one entry for each code from /FirstChar to /LastChar: 126 - 32 + 1 =
            // 95 entries.
            std::string w;
            for (int i = 32; i <= 126; ++i) w += "600 ";
            return w;
          }() +
          "] /Encoding /WinAnsiEncoding /FontDescriptor 12 0 R >>";
  o[11] = kType3Font;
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
  // One font from page 1, two from page 2 and none from page 3 give 3, although the file holds
  // just two font objects.
  ASSERT_EQ(all->GetCount(), 3) << "a font of two pages is listed for each";
  // Compares the pointers, not the contents: a second call must hand back the same list, so
  // wrappers taken from it earlier stay valid while the document is loaded.
  EXPECT_EQ(Doc.GetFontList(), all) << "built once per document";
  EXPECT_EQ(all->GetItem(0)->GetFontType(), "TrueType");
  EXPECT_EQ(all->GetItem(0)->GetFontName(), u"DejaVuSans");
  EXPECT_EQ(all->GetItem(0)->GetEmbeddingType(), tfeNone);
  EXPECT_FALSE(all->GetItem(0)->GetIsBold());
  std::vector<std::string> kinds;
  for (int32_t i = 0; i < all->GetCount(); ++i) kinds.push_back((*all)[i]->GetFontType());
  // The list follows the pages: page 1's TrueType font, then page 2's TrueType and Type 3 fonts.
  EXPECT_EQ(kinds, (std::vector<std::string>{"TrueType", "TrueType", "Type3"}));
  // The indices run from 0 to 2, so 3 is the first one out of range. It raises rather than giving
  // null.
  EXPECT_THROW(all->GetItem(3), rtl::EListError);

  EXPECT_EQ(Doc.GetFontList(1)->GetCount(), 1);
  EXPECT_EQ(Doc.GetFontList(2)->GetCount(), 2);
  TkxPDFFontList* none = Doc.GetFontList(3);
  // A page without fonts gives an empty list. Null is kept for the case where no document is
  // loaded.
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
  // The name matches but the style does not, as the font in the file is not bold. Nothing may be
  // embedded, so the style filters as well as the name.
  Doc.EmbedUsedTrueTypeFonts(u"DejaVuSans", pdcore::TFontStyles{pdcore::fsBold});
  const fs::path unchanged = Dir / "unchanged.pdf";
  Doc.SaveToFile(U(unchanged), false, true);
  for (const marktest::TFontRow& f : marktest::Fonts(unchanged))
    EXPECT_TRUE(f.Type != "TrueType" || !f.Embedded) << f.Name;
  // Without arguments there is no filter by name or style. The call works on the same document
  // after the first save, so that save must have left it usable.
  Doc.EmbedUsedTrueTypeFonts();
  const fs::path embedded = Dir / "embedded.pdf";
  Doc.SaveToFile(U(embedded), false, false);
  // Starts as false, so the test also fails when the saved file does not list the font at all.
  bool dejavu = false;
  for (const marktest::TFontRow& f : marktest::Fonts(embedded))
    if (f.Name == "DejaVuSans") dejavu = f.Embedded;
  EXPECT_TRUE(dejavu) << marktest::Describe(marktest::Fonts(embedded));
}

TEST_F(DocumentFontsTest, InstalledFontsAndTheirPrograms) {
  // The using declarations make these two inherited members public in the probe, so the test can
  // call them without a change to the component.
  struct TProbe : TkxPDFDocument {
    using TkxPDFDocument::GetFonts;
    using TkxPDFDocument::GetTrueTypeFontData;
  } probe;
  const std::vector<std::u16string> fonts = probe.GetFonts();
  // Each line pairs a name without spaces with the family name as it is shown, separated by an
  // equals sign.
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), u"DejaVuSans=DejaVu Sans"), fonts.end());
  // Only the part before the equals sign must be free of spaces. In a line without one, the whole
  // line is checked.
  for (const std::u16string& line : fonts) EXPECT_EQ(line.substr(0, line.find(u'=')).find(u' '), std::u16string::npos);
  TFont font;
  font.Name = u"DejaVu Sans";
  rtl::TMemoryStream data;
  probe.GetTrueTypeFontData(font, data);
  // Stops the test before the next line reads four bytes from a buffer that might be too short.
  ASSERT_GT(data.GetSize(), 1000);
  // The expected bytes contain zeros, so the length 4 is given outright; otherwise the string
  // would end at the first zero and compare as empty.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetMemory()), 4), std::string("\0\1\0\0", 4));
}

// ---- Embedding only a font's own program, and /BaseFont as written

constexpr const char* kPython = "/usr/bin/python3";

// The rows of `font_programs.py names`, by /BaseFont: embedded?, family, PostScript name.
struct TProgramRow {
  bool Embedded = false;
  std::string Family, PostScriptName;
};
// Runs the script on the PDF and splits each output line at the bars. Field 1 is the /BaseFont and
// becomes the key, field 3 says whether a program is embedded, and fields 4 and 6 are the
// program's family and PostScript name.
std::map<std::string, TProgramRow> ProgramRows(const fs::path& APdf) {
  const testsupport::ToolResult r = testsupport::RunTool(
      {kPython, (testsupport::SourceDir() / "tests/components/document/oracles/font_programs.py").string(), "names",
       APdf.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::map<std::string, TProgramRow> rows;
  std::istringstream lines(r.Output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '|');) f.push_back(field);
    // getline yields no field after a trailing bar, so a row without a program can come out short.
    // Padding to 7 keeps f[6] within range.
    f.resize(7);
    // A later row with the same /BaseFont replaces the earlier one, so a font listed for two pages
    // counts once.
    rows[f[1]] = {f[3] == "yes", f[4], f[6]};
  }
  return rows;
}

// A name as documents write it, the family and style it means, as fontconfig is asked.
struct TNamed {
  const char* BaseFont;
  const char* Family;
  // The style that the name alone asks for. It sets the descriptor's flags in the test file and
  // forms the question put to fontconfig.
  bool Bold, Italic;
};
// The spellings differ on purpose: a style after a comma or a hyphen, a subset prefix, and PS or
// MT inside the name. Each must be reduced to the same family and style that fontconfig is asked
// for.
const TNamed kNames[] = {
    {"DejaVuSans", "DejaVu Sans", false, false},
    {"DejaVuSans,Bold", "DejaVu Sans", true, false},
    {"DejaVuSans-BoldOblique", "DejaVu Sans", true, true},
    {"ABCDEF+DejaVuSerif-Italic", "DejaVu Serif", false, true},
    {"LiberationMono", "Liberation Mono", false, false},
    {"ArialMT", "Arial", false, false},
    {"Arial,Bold", "Arial", true, false},
    {"Arial-BoldMT", "Arial", true, false},
    {"TimesNewRomanPS-BoldItalicMT", "Times New Roman", true, true},
    {"Tahoma", "Tahoma", false, false},
    {"Tahoma,Bold", "Tahoma", true, false},
    {"BookAntiqua,BoldItalic", "Book Antiqua", true, true},
};

// One page whose resources hold one unembedded TrueType font per name; page 2 shares
// the first of them.
std::string NamedFontsPdf() {
  std::map<uint32_t, std::string> o;
  std::string resources;
  for (size_t i = 0; i < std::size(kNames); ++i) {
    // Every name takes two object numbers, the font and then its descriptor: name 0 has 10 and 11,
    // name 1 has 12 and 13, and the last of the twelve has 32 and 33. Objects 1 to 5 stay free for
    // the pages.
    const uint32_t font = 10 + 2 * static_cast<uint32_t>(i);
    resources += "/F" + std::to_string(i) + " " + std::to_string(font) + " 0 R ";
    // Descriptor flags as PDF defines them: 32 for nonsymbolic, 0x40 for italic, 0x40000 for
    // forced bold. DejaVuSans-BoldOblique gets 32 + 64 + 262144 = 262240.
    const int flags = 32 | (kNames[i].Italic ? 0x40 : 0) | (kNames[i].Bold ? 0x40000 : 0);
    o[font] = std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + kNames[i].BaseFont +
              " /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(font + 1) + " 0 R >>";
    o[font + 1] = std::string("<< /Type /FontDescriptor /FontName /") + kNames[i].BaseFont + " /Flags " +
                  std::to_string(flags) + " /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 "
                  "/CapHeight 700 /StemV 80 >>";
  }
  o[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  o[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>";
  o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + resources +
         ">> >> /Contents 5 0 R >>";
  o[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F0 10 0 R >> >> "
         "/Contents 5 0 R >>";
  // The content draws with /F0 alone. The other eleven fonts are merely listed in the resources,
  // and the embedding is expected to deal with them all the same.
  o[5] = pagetest::StreamObject("BT /F0 12 Tf 72 700 Td (Hello) Tj ET");
  return pagetest::BuildNumberedPdf(o);
}

TEST(DocumentFontsEmbeddingTest, OnlyAProgramOfTheFontsOwnFamilyAndStyleIsEmbedded) {
  for (const char* tool : {"fc-match", "qpdf", kPython})
    if (!testsupport::OracleAvailable(tool)) return;
  TempDir dir;
  const fs::path source = marktest::WriteFile(dir, "named.pdf", NamedFontsPdf());
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(source), u""));
  // The result names the fonts that were left without a program. It is compared at the end with
  // the names for which fontconfig had no match of its own.
  const std::vector<std::u16string> left = doc.EmbedUsedTrueTypeFonts();
  const fs::path out = dir / "embedded.pdf";
  doc.SaveToFile(U(out), false, false);
  const std::map<std::string, TProgramRow> rows = ProgramRows(out);
  std::vector<std::u16string> expectedLeft;
  for (const TNamed& n : kNames) {
    SCOPED_TRACE(n.BaseFont);
    // Builds fontconfig's pattern, for example DejaVu Sans:bold:italic. fc-match answers with the
    // nearest font it has, even of another family, so the answer is judged below before it is
    // used.
    const std::string pattern = std::string(n.Family) + (n.Bold ? ":bold" : "") + (n.Italic ? ":italic" : "");
    const std::string fc =
        testsupport::RunTool({"fc-match", "-f", "%{family[0]}|%{postscriptname}", pattern}).Output;
    const std::string family = fc.substr(0, fc.find('|')), psName = fc.substr(fc.find('|') + 1);
    // What fontconfig gives is the font's own only when it is of that family and style.
    const bool own = family == n.Family && (psName.find("Bold") != std::string::npos) == n.Bold &&
                     (psName.find("Italic") != std::string::npos || psName.find("Oblique") != std::string::npos) ==
                         n.Italic;
    // The row must exist before at() is called, which would otherwise throw and end the test
    // without naming the font.
    ASSERT_EQ(rows.count(n.BaseFont), 1u);
    const TProgramRow& row = rows.at(n.BaseFont);
    // Holds in both directions: a matching installed program must be embedded, and a mere
    // substitute must not be.
    EXPECT_EQ(row.Embedded, own) << "fontconfig gives " << fc;
    if (own) {
      EXPECT_EQ(row.Family, family);
      EXPECT_EQ(row.PostScriptName, psName);
    } else {
      // Collected in the order of kNames, so the component has to report its leftovers in resource
      // order, each of them once.
      expectedLeft.push_back(rtl::AnsiToWide(n.BaseFont));
    }
  }
  EXPECT_EQ(left, expectedLeft);
  // The font of two pages is embedded once.
  const std::string json = pagetest::QpdfJson(out, "qpdf");
  size_t programs = 0;
  // The dictionary of an embedded TrueType program carries /Length1, so counting that key counts
  // the programs. A font shared by two pages but embedded twice would push this above the number
  // of embedded rows.
  for (size_t at = json.find("\"/Length1\""); at != std::string::npos; at = json.find("\"/Length1\"", at + 1)) ++programs;
  EXPECT_EQ(programs, static_cast<size_t>(std::count_if(rows.begin(), rows.end(),
                                                        [](const auto& r) { return r.second.Embedded; })));
}

TEST(DocumentFontsBaseFontTest, TheBaseFontAsTheFileWritesItForEveryKind) {
  if (!testsupport::OracleAvailable("qpdf")) return;
  TempDir dir;
  std::map<uint32_t, std::string> o = marktest::OnePageObjects("/A 10 0 R /B 11 0 R /C 12 0 R /D 14 0 R", 5);
  o[5] = pagetest::StreamObject("BT /A 12 Tf 72 700 Td (Hi) Tj ET");
  o[10] = "<< /Type /Font /Subtype /TrueType /BaseFont /Tahoma /Encoding /WinAnsiEncoding >>";
  o[11] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // The subset prefix belongs to the name as the file writes it, so it must come back unchanged,
  // not stripped as a search for an installed font would need.
  o[12] = "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Arial-BoldMT /Encoding /Identity-H "
          "/DescendantFonts [13 0 R] >>";
  o[13] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Arial-BoldMT /CIDSystemInfo << /Registry (Adobe) "
          "/Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity >>";
  o[14] = kType3Font;
  const fs::path source = marktest::WriteFile(dir, "kinds.pdf", pagetest::BuildNumberedPdf(o));
  // qpdf's /BaseFont of each font object (none for the Type 3 font).
  const std::string json = pagetest::QpdfJson(source, "qpdf");
  std::map<uint32_t, std::string> written;
  // Captures the object number and the name without its slash. [^}] stops at the first closing
  // brace, so the Type 3 font, which has no /BaseFont, cannot pick up the name of a later object.
  const std::regex entry(R"re("obj:(\d+) 0 R": \{\s*"value": \{[^}]*?"/BaseFont": "/([^"]*)")re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it)
    written[static_cast<uint32_t>(std::stoul((*it)[1]))] = (*it)[2];
  // Shows that the pattern fits qpdf's output. If nothing matched, every expected name below would
  // be empty for the wrong reason.
  ASSERT_EQ(written.count(12), 1u) << json;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(source), u""));
  TkxPDFFontList* fonts = doc.GetFontList(1);
  // Four and not five: object 13 is the descendant of the Type 0 font and is not listed on its
  // own.
  ASSERT_EQ(fonts->GetCount(), 4);
  for (int32_t i = 0; i < fonts->GetCount(); ++i) {
    // The object number ties a wrapper to qpdf's entry, so the check does not depend on the order
    // of the list.
    const uint32_t number = fonts->GetItem(i)->GetPDFont()->GetFontDict()->GetObjNumber();
    SCOPED_TRACE(number);
    // count is asked first because operator[] would add an empty entry for a missing number. The
    // Type 3 font takes the empty side.
    EXPECT_EQ(fonts->GetItem(i)->GetBaseFont(), written.count(number) ? written[number] : std::string());
  }
}

TEST(DocumentFontsNoDocumentTest, NullAndNothing) {
  TkxPDFDocument doc;
  // With no document both forms give null, while a page without fonts gives an empty list. Callers
  // have to allow for both.
  EXPECT_EQ(doc.GetFontList(), nullptr);
  EXPECT_EQ(doc.GetFontList(1), nullptr);
  EXPECT_NO_THROW(doc.EmbedUsedTrueTypeFonts());
}

}  // namespace
