// Decoding shown strings through the font objects, one fixture per decision of the
// fonts (alias table, encoding choice, widths and their fallbacks, the code rule of each
// kind of simple font, Symbol and ZapfDingbats, /Differences, ToUnicode, identity and
// predefined CMaps, embedded programs): the Unicode text equals poppler's (pdftotext),
// the glyph origins equal MuPDF's (trace, and structured text for horizontal text).
#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine/content/TextTestSupport.h"
#include "tests/engine/fonts/FontTestFiles.h"

namespace {

using texttest::TShown;

constexpr uint32_t kFont = contenttest::kFirstExtra;

struct TCase {
  const char* Name;
  std::string Content;
  std::map<uint32_t, std::string> Objects;
  bool Horizontal = true;
  std::vector<std::string> Files = {};  // font files the objects embed (must be installed)
};

std::string Repeat(const std::string& AItem, int ACount) {
  std::string text;
  for (int i = 0; i < ACount; ++i) text += (i ? " " : "") + AItem;
  return text;
}

std::string Descriptor(const std::string& AName, int AFlags, const std::string& AExtra = "") {
  return "<< /Type /FontDescriptor /FontName /" + AName + " /Flags " + std::to_string(AFlags) +
         " /FontBBox [-100 -250 1100 950] /ItalicAngle 0 /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80 " +
         AExtra + " >>";
}

std::string Line(const std::string& AShow) { return "BT /F 12 Tf 20 150 Td " + AShow + " ET"; }

// A Type0 font over descendant kFont + 1, with descriptor kFont + 2.
std::map<uint32_t, std::string> Composite(const std::string& AEncoding, const std::string& ASubtype,
                                          const std::string& ASystemInfo, const std::string& AMetrics,
                                          const std::string& AExtra = "") {
  return {{kFont, "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding " + AEncoding +
                      " /DescendantFonts [21 0 R] " + AExtra + " >>"},
          {kFont + 1, "<< /Type /Font /Subtype /" + ASubtype + " /BaseFont /Foo /CIDSystemInfo " + ASystemInfo +
                          " /FontDescriptor 22 0 R " + AMetrics + " >>"},
          {kFont + 2, Descriptor("Foo", 4)}};
}

const std::string kIdentity = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
const std::string kJapan1 = "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>";
const std::string kGB1 = "<< /Registry (Adobe) /Ordering (GB1) /Supplement 2 >>";

// A ToUnicode CMap stream with these bf lines.
std::string ToUnicode(const std::string& ALines) {
  return pagetest::StreamObject(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test-UCS def "
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
      ALines + "\nendcmap CMapName currentdict /CMap defineresource pop end end");
}

// The program of a font file; empty when the file is missing (the case then skips).
std::string ProgramStream(const std::string& AFile, const std::string& AEntries) {
  const std::string bytes = std::filesystem::exists(AFile) ? testsupport::ReadFile(AFile) : std::string();
  return pagetest::StreamObject(bytes, AEntries + " /Length1 " + std::to_string(bytes.size()));
}

std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  const std::string simple = "<< /Type /Font /Subtype /";
  // Aliases: the first row whose alternate or proper name matches gives the metrics.
  cases.push_back({"AliasHelvetica", Line("(Hello, World!) Tj"), {{kFont, simple + "Type1 /BaseFont /Helvetica >>"}}});
  cases.push_back({"AliasArialBold", Line("(Bold Text) Tj"), {{kFont, simple + "TrueType /BaseFont /Arial,Bold >>"}}});
  cases.push_back({"AliasTimesNewRomanPS", Line("(Serif Italic) Tj"),
                   {{kFont, simple + "TrueType /BaseFont /TimesNewRomanPS-BoldItalicMT >>"}}});
  cases.push_back({"AliasCourierNew", Line("(Mono) Tj"), {{kFont, simple + "Type1 /BaseFont /CourierNew,Italic >>"}}});
  // The encoding choice: WinAnsi, MacRoman, the standard font's own.
  cases.push_back({"WinAnsiEncoding", Line("(\x80\xE9\x93x\x94\xA0y) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}}});
  cases.push_back({"MacRomanEncoding", Line("(\x8E\xD2\xD3\xA5) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Times-Roman /Encoding /MacRomanEncoding >>"}}});
  cases.push_back({"StandardEncodingOfTheFont", Line("(`\xAE\xE1') Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Times-Roman >>"}}});
  // Differences on a base encoding and on the default one.
  cases.push_back({"DifferencesOnWinAnsi", Line("(ABCab\xE9) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding "
                                     "/Differences [65 /B /eacute 97 /germandbls] >> >>"}}});
  cases.push_back({"DifferencesOnStandard", Line("(Hel\x01\x02\x03) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Foo /FirstChar 1 /LastChar 108 /Widths [" +
                                Repeat("550", 108) + "] /Encoding << /Differences [1 /Aring /uni00E9 /u1D400] >> /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("Foo", 34)}}});
  // Widths: the array between /FirstChar and /LastChar, the missing width elsewhere.
  cases.push_back({"WidthsAndMissingWidth", Line("(ABCDE) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Foo /FirstChar 65 /LastChar 67 /Widths [500 600 700] "
                                     "/FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("Foo", 32, "/MissingWidth 250")}}});
  // No /Widths and no standard name: a standard font chosen by the flags.
  cases.push_back({"SubstituteFixedPitch", Line("(Fixed Pitch) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Foo /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("Foo", 33)}}});
  cases.push_back({"SubstituteSerif", Line("(Serif Face) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Foo /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("Foo", 34)}}});
  // The code rule of TrueType fonts: names through /Differences, else the byte.
  cases.push_back({"TrueTypeWithDifferences", Line("(ABC) Tj"),
                   {{kFont, simple + "TrueType /BaseFont /Arial /Encoding << /BaseEncoding /WinAnsiEncoding "
                                     "/Differences [66 /Euro] >> >>"}}});
  cases.push_back({"TrueTypeWinAnsi", Line("(Caf\xE9 \x80) Tj"),
                   {{kFont, simple + "TrueType /BaseFont /Georgia /FirstChar 32 /LastChar 255 /Widths [" +
                                Repeat("500", 224) + "] /Encoding /WinAnsiEncoding /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("Georgia", 34)}}});
  // Symbol and ZapfDingbats: their own encodings and glyph lists.
  cases.push_back({"Symbol", Line("(abgpS\xA5) Tj"), {{kFont, simple + "Type1 /BaseFont /Symbol >>"}}});
  cases.push_back({"SymbolWithDifferences", Line("(ab) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Symbol /Encoding << /Differences [97 /beta /alpha] >> >>"}}});
  cases.push_back({"ZapfDingbats", Line("(4l!u) Tj"), {{kFont, simple + "Type1 /BaseFont /ZapfDingbats >>"}}});
  // ToUnicode: several UTF-16 units per code, a character past U+FFFF, a range.
  cases.push_back({"ToUnicodeMultiCharacter", Line("(ABCDE) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /Helvetica /ToUnicode 21 0 R >>"},
                    {kFont + 1, ToUnicode("2 beginbfchar <41> <00660069> <42> <D835DC00> endbfchar "
                                          "1 beginbfrange <43> <45> <0061> endbfrange")}}});
  // Composite fonts: identity CMaps horizontal and vertical, with /W, /W2, /DW2.
  {
    auto objects = Composite("/Identity-H", "CIDFontType2", kIdentity, "/DW 800 /W [1 [600 700] 5 6 450]",
                             "/ToUnicode 23 0 R");
    objects[kFont + 3] = ToUnicode("3 beginbfrange <0001> <0002> <0048> <0005> <0006> <0061> <0010> <0010> <0020> "
                                   "endbfrange");
    cases.push_back({"IdentityH", Line("<00010002000500100006> Tj [<0001> -300 <0002>] TJ"), objects});
  }
  {
    auto objects = Composite("/Identity-V", "CIDFontType2", kIdentity,
                             "/W [1 [600 700]] /DW2 [900 -1100] /W2 [2 [-900 300 800] 5 6 -700 250 850]",
                             "/ToUnicode 23 0 R");
    objects[kFont + 3] = ToUnicode("2 beginbfrange <0001> <0002> <0041> <0005> <0006> <0061> endbfrange");
    cases.push_back({"IdentityV", "BT /F 12 Tf 100 180 Td <0001000200050006> Tj [<0001> 400 <0002>] TJ ET", objects,
                     false});
  }
  // Predefined CJK CMaps: mixed one- and two-byte codes, UCS-2 codes, vertical writing.
  const std::string japanMetrics = "/DW 1000 /W [1 95 500 231 632 500]";
  cases.push_back({"Predefined90msRKSJ", Line("(A\x82\xA0" "B\x88\x9F) Tj"),
                   Composite("/90ms-RKSJ-H", "CIDFontType0", kJapan1, japanMetrics)});
  cases.push_back({"PredefinedUniJISUCS2", Line("<304230440041> Tj"),
                   Composite("/UniJIS-UCS2-H", "CIDFontType0", kJapan1, japanMetrics)});
  cases.push_back({"Predefined90msRKSJVertical", "BT /F 12 Tf 100 180 Td (A\x82\xA0" "B\x88\x9F) Tj ET",
                   Composite("/90ms-RKSJ-V", "CIDFontType0", kJapan1, japanMetrics), false});
  // (The one-byte codes of GBK-EUC-H show full-width CIDs, which the collection's UCS-2
  // CMap maps to ASCII and poppler's own table to the full-width forms.)
  cases.push_back({"PredefinedGBKEUC", Line("(\xC4\xE3\xBA\xC3) Tj"),
                   Composite("/GBK-EUC-H", "CIDFontType0", kGB1, "/DW 1000 /W [1 95 500]")});
  // Hexadecimal strings: an odd last digit stands for its high half.
  cases.push_back({"HexadecimalSimple", Line("<48656C6C6F2> Tj <4> Tj"), {{kFont, simple + "Type1 /BaseFont /Helvetica >>"}}});
  // Embedded programs: TrueType, Type 1, OpenType CFF.
  cases.push_back({"EmbeddedTrueType", Line("(Hello \x80) Tj"),
                   {{kFont, simple + "TrueType /BaseFont /DejaVuSans /Encoding /WinAnsiEncoding /FirstChar 32 "
                                     "/LastChar 255 /Widths [" + Repeat("600", 224) + "] /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("DejaVuSans", 32, "/FontFile2 22 0 R")},
                    {kFont + 2, ProgramStream(fonttest::cDejaVu, "")}},
                   true,
                   {fonttest::cDejaVu}});
  const std::string nimbusType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  cases.push_back({"EmbeddedType1", Line("(Hi\xAE) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /ABCDEF+NimbusSans-Regular /FirstChar 32 /LastChar 255 /Widths [" +
                                Repeat("520", 224) + "] /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("ABCDEF+NimbusSans-Regular", 32, "/FontFile 22 0 R")},
                    {kFont + 2, ProgramStream(nimbusType1, "/Length2 0 /Length3 0")}},
                   true,
                   {nimbusType1}});
  const std::string nimbusOpenType = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";
  cases.push_back({"EmbeddedOpenTypeCFF", Line("(Quote \x93" "Ok\x94) Tj"),
                   {{kFont, simple + "Type1 /BaseFont /NimbusRoman-Regular /Encoding /WinAnsiEncoding /FirstChar 32 "
                                     "/LastChar 255 /Widths [" + Repeat("480", 224) + "] /FontDescriptor 21 0 R >>"},
                    {kFont + 1, Descriptor("NimbusRoman-Regular", 34, "/FontFile3 22 0 R")},
                    {kFont + 2, ProgramStream(nimbusOpenType, "/Subtype /OpenType")}},
                   true,
                   {nimbusOpenType}});
  return cases;
}

// The indices of glyph names in an OpenType program, by fontTools (-1 for a name it
// does not have).
std::vector<int32_t> GlyphIndicesByFontTools(const std::string& AFile, const std::vector<std::string>& ANames) {
  std::vector<std::string> command = {
      "/usr/bin/python3", "-c",
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "for n in sys.argv[2:]:\n  print(f.getGlyphID(n) if n in f.getGlyphOrder() else -1)",
      AFile};
  command.insert(command.end(), ANames.begin(), ANames.end());
  std::istringstream out(testsupport::RunTool(command).Output);
  std::vector<int32_t> indices;
  for (int32_t index = 0; out >> index;) indices.push_back(index);
  return indices;
}

// The same drawing instructions.
bool SameOutline(const pdcore::kxFontEngine::TkxGlyphDrawingData* A, const pdcore::kxFontEngine::TkxGlyphDrawingData* B) {
  if (A == B) return true;
  if (!A || !B || A->Count() != B->Count()) return false;
  for (size_t i = 0; i < A->Count(); ++i) {
    const auto& a = *A->Get(i);
    const auto& b = *B->Get(i);
    if (a.Command != b.Command || !std::equal(std::begin(a.Arguments), std::end(a.Arguments), std::begin(b.Arguments)))
      return false;
  }
  return true;
}

void PrintTo(const TCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class FontDecodingOracleTest : public ::testing::TestWithParam<TCase> {};

TEST_P(FontDecodingOracleTest, TextEqualsPopplerAndOriginsEqualMuPdf) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  const TCase& c = GetParam();
  for (const std::string& file : c.Files) REQUIRE_FONT(file);
  TShown shown({c.Content}, "/Resources << /Font << /F 20 0 R >> >> /MediaBox [0 0 300 200]", c.Objects);
  ASSERT_FALSE(shown.Device.Glyphs.empty());
  EXPECT_EQ(texttest::OurText(shown.Device.Glyphs), texttest::PdfToText(shown.Loaded.File));
  EXPECT_TRUE(texttest::SameGlyphsAsMuPdf(shown, c.Horizontal));
}

// Glyphs of embedded programs: the outline chosen for each shown glyph is that of the
// glyph MuPDF draws (named by the trace).
TEST_P(FontDecodingOracleTest, EmbeddedGlyphsAreThoseMuPdfDraws) {
  const TCase& c = GetParam();
  if (c.Files.empty()) return;
  PD_SKIP_WITHOUT_TOOL("mutool");
  for (const std::string& file : c.Files) REQUIRE_FONT(file);
  TShown shown({c.Content}, "/Resources << /Font << /F 20 0 R >> >> /MediaBox [0 0 300 200]", c.Objects);
  const auto theirs = testsupport::GlyphsOfTrace(testsupport::MuPdfTrace(shown.Loaded.File, 1).Output);
  ASSERT_EQ(shown.Device.Glyphs.size(), theirs.size());
  // Glyphs of sfnt programs by index (their post tables may have no names), others by name.
  const bool sfnt = c.Files[0].ends_with(".ttf") || c.Files[0].ends_with(".otf");
  std::vector<std::string> names;
  for (const auto& glyph : theirs) names.push_back(glyph.Glyph);
  const std::vector<int32_t> indices = sfnt ? GlyphIndicesByFontTools(c.Files[0], names) : std::vector<int32_t>();
  ASSERT_EQ(indices.size(), sfnt ? names.size() : 0);
  size_t drawn = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const texttest::TShownGlyph& ours = shown.Device.Glyphs[i];
    ASSERT_NE(ours.Handler, nullptr);
    const auto* expected =
        sfnt ? ours.Handler->GetOutlineForGlyphIndex(indices[i], texttest::kOutlineSize, 72)
             : ours.Handler->GetOutlineForGlyphName(names[i], texttest::kOutlineSize, 72,
                                                    shown.Device.Source.GetEncodingType());
    EXPECT_TRUE(SameOutline(ours.Outline, expected))
        << "glyph " << i << " " << names[i] << ": " << (ours.Outline ? ours.Outline->Count() : 0) << " instructions, "
        << (expected ? expected->Count() : 0) << " expected";
    drawn += ours.Outline != nullptr;
  }
  EXPECT_GT(drawn, theirs.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FontDecodingOracleTest, ::testing::ValuesIn(Cases()),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
