/*
 * Checks how fonts are selected, text is decoded and widths are found when page content is parsed.
 * Most tests build a small PDF in memory, load it through the fixture and parse its pages with a
 * recording subclass of the search fonts, then compare what was recorded with what the font
 * dictionaries ask for. The recordings add up over the pages of one test, in the order of the
 * content streams. The width and face tests need no document: they set the parser's fields by hand
 * and call the fonts directly.
 */
#include "legacy/search/kxSearchFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "legacy/kxExProPDFDoc.h"
#include "legacy/search/kxGetPageElements.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/Classes.h"
#include "tests/legacy/LegacyPdfBuilder.h"
#include "tests/support/TestSupport.h"

using namespace legacy;
namespace fs = std::filesystem;

namespace {

const char* const kTrueTypeFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Keeps, per Tf, what the parser was given, and every decoded text with its widths.
class TRecordingFonts : public TkxSearchFonts {
public:
  void SelectFont(TkxPDFContentStreamParser& AParser, const std::string& AName, double ASize) override {
    // The base class must run first: it fills the parser fields that the entry is made of.
    TkxSearchFonts::SelectFont(AParser, AName, ASize);
    // One string holds the whole outcome, as in "Helvetica|/Type1|Arial|bold"; a mark appears only
    // when its flag is set.
    Selected.push_back(AParser.FontBaseName + "|" + AParser.FontSubtype + "|" + AParser.Font.Family +
                       (AParser.FontEmbeddedSubset ? "|subset" : "") + (AParser.FontInstalled ? "|read" : "") +
                       (AParser.FontBold ? "|bold" : "") + (AParser.FontItalic ? "|italic" : ""));
  }
  rtl::WideString DecodeText(TkxPDFContentStreamParser& AParser, std::string_view AToken) override {
    rtl::WideString text = TkxSearchFonts::DecodeText(AParser, AToken);
    Texts.push_back(text);
    // Read right after the decoding, so that Widths[i] belongs to Texts[i].
    Widths.push_back(LastCharWidths(AParser));
    return text;
  }
  std::vector<std::string> Selected;
  std::vector<rtl::WideString> Texts;
  std::vector<std::vector<int32_t>> Widths;
};

// Bare file names, for comparing the folder before and after a parse. A folder that cannot be
// opened gives an empty set, not an exception.
std::set<std::string> TempFiles() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) names.insert(e.path().filename().string());
  return names;
}

class SearchFontsDocument : public ::testing::Test {
protected:
  void Load(const std::string& AData) {
    rtl::TMemoryStream data;
    data.WriteBuffer(AData.data(), static_cast<int64_t>(AData.size()));
    // Writing leaves the position at the end; the load has to start at the first byte.
    data.SetPosition(0);
    ASSERT_TRUE(Doc.LoadFromStream(data));
  }
  void Parse(int32_t APage) { GetPageElements(Doc, &Fonts, APage, cElementText); }

  TkxExProPDFDocument Doc;
  TRecordingFonts Fonts;
};

TEST_F(SearchFontsDocument, FontsOfEachPageAndTheirEncodings) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /Font << /F1 7 0 R /F2 8 0 R /F3 12 0 R >> >> >>");
  b.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Font << /F1 9 0 R >> >> >>");
  // The TJ array is recorded as one text although a number splits it, so this page gives three
  // texts and both pages together four.
  b.Stream(5, "", "BT /F1 12 Tf (Hello) Tj /F2 10 Tf [<0041> -200 <0042>] TJ /F3 9 Tf (\\(x\\)) Tj ET");
  b.Stream(6, "", "BT /F1 12 Tf (AB) Tj ET");
  b.Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  b.Object(8, "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Arial,BoldItalic /Encoding /Identity-H "
              "/DescendantFonts [10 0 R] /ToUnicode 11 0 R >>");
  // Only code 65 is renamed, to Alpha; code 66 keeps its usual letter. (AB) therefore decodes to a
  // Greek capital alpha and a Latin B, which tells this font from page 1's /F1.
  b.Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Custom /FirstChar 65 /LastChar 66 /Widths [500 600] "
              "/Encoding << /Differences [65 /Alpha] >> >>");
  // /W gives CIDs 65 and 66 the widths 700 and 800. The default of 900 would show up only if that
  // array were passed over.
  b.Object(10, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Arial,BoldItalic "
               "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /W [65 [700 800]] /DW 900 >>");
  // Maps 0041 and 0042 to 0061 and 0062, so the expected text is lower case "ab"; reading the
  // codes as characters would give "AB".
  b.Stream(11, "", "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                   "1 beginbfrange <0041> <0042> <0061> endbfrange endcmap");
  b.Object(12, "<< /Type /Font /Subtype /TrueType /BaseFont /TimesNewRomanPS-ItalicMT /FirstChar 40 /LastChar 120 >>");
  b.XRef("/Root 1 0 R");
  Load(b.Data());
  Parse(1);
  Parse(2);
  ASSERT_EQ(Fonts.Texts.size(), 4u);
  EXPECT_EQ(Fonts.Texts[0], u"Hello");
  EXPECT_EQ(Fonts.Texts[1], u"ab");
  EXPECT_EQ(Fonts.Widths[1], (std::vector<int32_t>{700, 800}));
  EXPECT_EQ(Fonts.Texts[2], u"(x)");
  // Page 2's /F1 is its own font, not the first one read under that name.
  EXPECT_EQ(Fonts.Texts[3], u"\u0391B");
  EXPECT_EQ(Fonts.Widths[3], (std::vector<int32_t>{500, 600}));
  ASSERT_EQ(Fonts.Selected.size(), 4u);
  EXPECT_EQ(Fonts.Selected[0], "Helvetica|/Type1|Arial|bold");
  // The subset tag is gone from the name, and there is no subset mark, since this font has no
  // descriptor with an embedded program.
  EXPECT_EQ(Fonts.Selected[1], "Arial|/Type0|Arial|bold|italic");
  // Marked as read without an embedded program: mapping a Times New Roman base name to its face
  // sets that flag, as BaseNamesMapToFaces shows.
  EXPECT_EQ(Fonts.Selected[2], "TimesNewRomanPS|/TrueType|Times New Roman|read|italic");
  EXPECT_EQ(Fonts.Selected[3], "Custom|/Type1|Arial");
}

// A Tf of a font that no resources name: decoded as plain bytes, no crash.
TEST_F(SearchFontsDocument, UnknownFontAndMissingResources) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  // Two more ways to fail besides the unnamed /F9: /F1 refers to an object that does not exist,
  // and /F2 is a number instead of a dictionary.
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 99 0 R /F2 5 >> >> >>");
  b.Stream(4, "", "BT /F9 12 Tf (Hi) Tj /F1 12 Tf <4869> Tj /F2 1 Tf (x) Tj ET");
  b.XRef("/Root 1 0 R");
  Load(b.Data());
  Parse(1);
  EXPECT_EQ(Fonts.Texts, (std::vector<rtl::WideString>{u"Hi", u"Hi", u"x"}));
}

// Embedded programs are read from memory: the glyph ids of an Identity-H font without
// ToUnicode, and a symbolic TrueType font without an encoding, decode through the
// program's cmap; nothing is written to the temporary folder.
TEST_F(SearchFontsDocument, EmbeddedProgramsReadFromMemory) {
  if (!fs::exists(kTrueTypeFile)) PD_SKIP_OR_FAIL(std::string(kTrueTypeFile) + " is not installed (fonts-dejavu-core)");
  const std::string program = testsupport::ReadFile(kTrueTypeFile);
  auto face = fonts::TFontFace::LoadFromMemory(std::vector<uint8_t>(program.begin(), program.end()));
  ASSERT_TRUE(face);
  std::string gids;
  for (const char32_t c : std::u32string(U"Grüße")) {
    char hex[8];
    // Identity-H reads two bytes per code and the identity CIDToGIDMap takes the code as the glyph
    // id, so each id needs exactly four hex digits.
    std::snprintf(hex, sizeof hex, "%04X", face->GlyphIndex(c));
    gids += hex;
  }
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 8 0 R >> >> >>");
  b.Stream(4, "", "BT /F1 12 Tf <" + gids + "> Tj /F2 12 Tf (Tag) Tj ET");
  b.Object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+DejaVuSans /Encoding /Identity-H /DescendantFonts [6 0 R] >>");
  b.Object(6, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+DejaVuSans /CIDToGIDMap /Identity "
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R >>");
  b.Object(7, "<< /Type /FontDescriptor /FontName /AAAAAA+DejaVuSans /Flags 4 /FontFile2 9 0 R >>");
  b.Object(8, "<< /Type /Font /Subtype /TrueType /BaseFont /BBBBBB+DejaVuSans /FirstChar 32 /LastChar 126 "
              "/Widths [] /FontDescriptor 10 0 R >>");
  // Both descriptors point to this one stream, yet the font list is expected to hold two entries,
  // one per font dictionary.
  b.Stream(9, "", program);
  b.Object(10, "<< /Type /FontDescriptor /FontName /BBBBBB+DejaVuSans /Flags 4 /FontFile2 9 0 R >>");
  b.XRef("/Root 1 0 R");
  Load(b.Data());
  // Taken after loading, so that only files appearing during the parse count as new.
  const auto before = TempFiles();
  Parse(1);
  const auto after = TempFiles();
  ASSERT_EQ(Fonts.Texts.size(), 2u);
  EXPECT_EQ(Fonts.Texts[0], u"Grüße");
  EXPECT_EQ(Fonts.Texts[1], u"Tag");
  // The dictionary says /Type0, but after the embedded program is read the parser holds /TrueType
  // and the family name "DejaVu Sans".
  EXPECT_EQ(Fonts.Selected[0], "DejaVuSans|/TrueType|DejaVu Sans|subset|read");
  // Other processes may use the folder meanwhile, so a new file fails the test only if its name
  // contains "DejaVu".
  for (const auto& name : after) EXPECT_TRUE(before.count(name) || name.find("DejaVu") == std::string::npos) << name;
  ASSERT_EQ(Fonts.Fonts().Count(), 2);
  EXPECT_TRUE(Fonts.Fonts().GetItem(0)->Installed);
  // The installed name keeps the subset tag and loses only the plus sign.
  EXPECT_EQ(Fonts.Fonts().GetItem(0)->InstalledName, "AAAAAADejaVuSans");
}

// A form without fonts of its own uses the page's.
TEST_F(SearchFontsDocument, FormUsesThePageFonts) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
              "/XObject << /Fm 6 0 R >> >> >>");
  b.Stream(4, "", "/Fm Do");
  b.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Custom /Encoding << /Differences [65 /Alpha] >> >>");
  // The form has no /Resources. If /F1 were not found on the page, the byte would decode as a
  // plain "A" instead of the alpha expected below.
  b.Stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "BT /F1 12 Tf (A) Tj ET");
  b.XRef("/Root 1 0 R");
  Load(b.Data());
  Parse(1);
  EXPECT_EQ(Fonts.Texts, (std::vector<rtl::WideString>{u"\u0391"}));
}

TEST(SearchFontsWidths, StandardWidthsOnlyForFontsWithoutTheirOwn) {
  TkxSearchFonts fonts;
  TkxPDFContentStreamParser parser;
  parser.FontSubtype = "/Type1";
  parser.FontBaseName = "Times";
  parser.FirstCode = 32;
  EXPECT_TRUE(fonts.HasGlyphWidths(parser));
  ASSERT_FALSE(parser.Widths.empty());
  // Widths are indexed by code minus FirstCode: "A" is 65, so its entry is 33.
  EXPECT_EQ(parser.Widths['A' - 32], 722);
  parser.Widths = {1, 2, 3};
  parser.DifferencesInEffect = true;
  // Widths that the font brings itself give false and stay untouched, even with differences in
  // effect.
  EXPECT_FALSE(fonts.HasGlyphWidths(parser));
  EXPECT_EQ(parser.Widths, (std::vector<int32_t>{1, 2, 3}));
  // A subset whose program cannot be read: Helvetica's widths by style.
  parser.Widths.clear();
  parser.FontEmbeddedSubset = true;
  parser.FontBold = true;
  EXPECT_TRUE(fonts.HasGlyphWidths(parser));
  // The regular Helvetica "A" is 667 wide, so 722 also shows that FontBold was taken into account.
  EXPECT_EQ(parser.Widths['A' - 32], 722);  // Helvetica-Bold A
  // The text element's check leaves other fonts without widths.
  parser.Widths.clear();
  parser.FontEmbeddedSubset = false;
  parser.FontSubtype = "/TrueType";
  parser.DifferencesInEffect = false;
  // True here does not mean that widths were filled in: the list stays empty.
  EXPECT_TRUE(fonts.GlyphWidths(parser, false));
  EXPECT_TRUE(parser.Widths.empty());
}

TEST(SearchFontsFaces, BaseNamesMapToFaces) {
  TkxSearchFonts fonts;
  TkxPDFContentStreamParser parser;
  struct TCase {
    const char* Base;
    const char* Face;
  };
  for (const TCase& c : {TCase{"Helvetica", "Arial"}, TCase{"Courier", "Courier New"}, TCase{"SymbolMT", "Symbol"},
                         TCase{"ArialMT", "Arial"}, TCase{"ZapfDingbats", "Wingdings 2"}, TCase{"Unheard", "Arial"}}) {
    // Set anew for each case, because the mapping may change the subtype, as the Times New Roman
    // check below shows.
    parser.FontSubtype = "/Type1";
    EXPECT_EQ(fonts.MapBaseFontToFace(parser, c.Base), c.Face) << c.Base;
  }
  parser.FontSubtype = "/Type1";
  parser.FontInstalled = false;
  EXPECT_EQ(fonts.MapBaseFontToFace(parser, "TimesNewRomanPSMT"), "Times New Roman");
  EXPECT_EQ(parser.FontSubtype, "/TrueType");
  EXPECT_TRUE(parser.FontInstalled);
  // With this flag the fallback for an unknown name changes from Arial to Wingdings 2.
  parser.CheckBoxMapping = true;
  EXPECT_EQ(fonts.MapBaseFontToFace(parser, "Unheard"), "Wingdings 2");
}

}  // namespace

namespace {

// A damaged program is not read; the font still decodes through its encoding.
TEST_F(SearchFontsDocument, DamagedProgramIsPassedOver) {
  legacytest::TPdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  b.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
  b.Stream(4, "", "BT /F1 12 Tf (Text) Tj ET");
  b.Object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /CCCCCC+Broken /Encoding /WinAnsiEncoding "
              "/FontDescriptor 6 0 R >>");
  b.Object(6, "<< /Type /FontDescriptor /FontName /CCCCCC+Broken /Flags 32 /FontFile2 7 0 R >>");
  // The length is passed explicitly because the data starts with a zero byte, which would
  // otherwise end the string at once. /Length1 claims 5000 bytes where 14 follow.
  b.Stream(7, "/Length1 5000", std::string("\x00\x01\x00\x00\x00\x10garbage", 14));
  b.XRef("/Root 1 0 R");
  Load(b.Data());
  Parse(1);
  EXPECT_EQ(Fonts.Texts, (std::vector<rtl::WideString>{u"Text"}));
  ASSERT_EQ(Fonts.Fonts().Count(), 1);
  // The entry still records which kind of program was embedded, so EmbeddedKind alone does not
  // tell that it could be read; Installed does.
  EXPECT_FALSE(Fonts.Fonts().GetItem(0)->Installed);
  EXPECT_EQ(Fonts.Fonts().GetItem(0)->EmbeddedKind, 2);
  EXPECT_FALSE(TkxFontProgram::Load({1, 2, 3}));
}

}  // namespace
