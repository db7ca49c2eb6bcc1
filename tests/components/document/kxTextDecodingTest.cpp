// How composite fonts' codes become text for extraction and search, on small files:
// /ToUnicode given as the name of the identity CMap, no /ToUnicode at all in an
// identity-encoded font (the CIDs before the glyph ids), and vertical writing, whose
// words are not split. pdftotext and MuPDF are the oracles.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/components/document/WatermarkTestSupport.h"

using namespace pdcomps;
using comptest::U;
namespace fs = std::filesystem;

namespace {

// The words of a text, sorted.
std::vector<std::string> Words(const std::string& AText) {
  std::vector<std::string> words;
  std::istringstream in(AText);
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

std::string Joined(const pdcore::TkxWideStringList& ALines) {
  std::string text;
  for (int i = 0; i < ALines.GetCount(); ++i) text += rtl::WideToUtf8(ALines.Get(i)) + "\n";
  return text;
}

// MuPDF's text of the file (its warnings left out).
std::string MuPdfText(const fs::path& APdf) {
  testsupport::TempDir dir;
  const fs::path out = dir / "text.txt";
  const testsupport::ToolResult r = testsupport::RunTool({"mutool", "draw", "-q", "-F", "txt", "-o", out.string(), APdf.string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return testsupport::ReadFile(out);
}

std::string Hex(const std::u16string& AText) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex = "<";
  for (char16_t c : AText)
    for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(c >> shift) & 0xF];
  return hex + ">";
}

// Arial's glyph ids of the letters of "Arial", which the glyph-id reading shows as "$ULDO".
std::string ArialCIDToGIDMap() {
  std::string map(2 * 0x73, '\0');
  for (const auto& [c, gid] : {std::pair{'A', 36}, {'r', 85}, {'i', 76}, {'a', 68}, {'l', 79}})
    map[2 * static_cast<size_t>(c) + 1] = static_cast<char>(gid);
  return map;
}

// About 1 KB: "Arial" in an identity-encoded TrueType CID font without a program, whose
// CIDs are Unicode values and /CIDToGIDMap gives Arial's glyph ids; F1 says
// /ToUnicode /Identity-H, F2 has no /ToUnicode.
std::string IdentityPdf() {
  std::map<uint32_t, std::string> o = marktest::OnePageObjects("/F1 4 0 R /F2 5 0 R", 6);
  o[4] = "<< /Type /Font /Subtype /Type0 /BaseFont /ArialMT /Encoding /Identity-H /ToUnicode /Identity-H "
         "/DescendantFonts [7 0 R] >>";
  o[5] = "<< /Type /Font /Subtype /Type0 /BaseFont /ArialMT /Encoding /Identity-H /DescendantFonts [7 0 R] >>";
  o[6] = pagetest::StreamObject("BT /F1 24 Tf 72 700 Td " + Hex(u"Arial") + " Tj ET BT /F2 24 Tf 72 600 Td " +
                                Hex(u"Arial") + " Tj ET");
  o[7] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ArialMT /CIDSystemInfo << /Registry (Adobe) /Ordering "
         "(Identity) /Supplement 0 >> /DW 600 /CIDToGIDMap 8 0 R /FontDescriptor 9 0 R >>";
  o[8] = pagetest::StreamObject(ArialCIDToGIDMap());
  o[9] = "<< /Type /FontDescriptor /FontName /ArialMT /Flags 32 /FontBBox [-665 -325 2000 1040] /ItalicAngle 0 "
         "/Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>";
  return pagetest::BuildNumberedPdf(o);
}

// "Hello " and "World!" shown one after the other down a column in a vertical CMap,
// in the text state AState, each glyph AGap thousandths of an em after the one before.
std::string VerticalPdf(const std::string& AState, int AGap) {
  const auto shown = [AGap](const std::u16string& AText) {
    std::string array = "[";
    for (char16_t c : AText) array += Hex(std::u16string(1, c)) + " " + std::to_string(AGap) + " ";
    return array + "] TJ ";
  };
  std::map<uint32_t, std::string> o = marktest::OnePageObjects("/F1 4 0 R", 6);
  o[4] = "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UTF16-V /DescendantFonts [5 0 R] >>";
  o[5] = "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) "
         "/Ordering (GB1) /Supplement 4 >> /DW 1000 /FontDescriptor 7 0 R >>";
  o[6] = pagetest::StreamObject("BT " + AState + " " + (AGap == 0 ? Hex(u"Hello ") + " Tj " + Hex(u"World!") + " Tj"
                                                                   : shown(u"Hello ") + shown(u"World!")) +
                                " ET");
  o[7] = "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [-25 -254 1000 880] /ItalicAngle 0 "
         "/Ascent 880 /Descent -120 /CapHeight 880 /StemV 80 >>";
  return pagetest::BuildNumberedPdf(o);
}
std::string VerticalTwoStrings() { return VerticalPdf("/F1 20 Tf 300 700 Td", 0); }
// Letter-spaced: the horizontal scaling narrows the glyphs, not the column's advance.
std::string VerticalNarrowed() { return VerticalPdf("/F1 20 Tf 50 Tz 300 700 Td", 80); }
// A text matrix that scales the writing direction twice as much as across it.
std::string VerticalTallMatrix() { return VerticalPdf("/F1 1 Tf 10 0 0 20 300 700 Tm", 80); }

struct TDecodingCase {
  const char* Name;
  std::string (*Make)();
  // MuPDF reads the same words (it shows U+FFFD where a font gives no text at all).
  bool MuPdfAgrees;
  std::vector<std::string> Searched;  // words SearchInPage finds, one hit each per line
};

class TextDecodingTest : public ::testing::TestWithParam<TDecodingCase> {};

TEST_P(TextDecodingTest, WordsAreTheOraclesWords) {
  const TDecodingCase& c = GetParam();
  if (!testsupport::OracleAvailable("pdftotext") || !testsupport::OracleAvailable("mutool")) return;
  testsupport::TempDir dir;
  const fs::path pdf = marktest::WriteFile(dir, "fixture.pdf", c.Make());
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(pdf), u""));
  const std::vector<std::string> expected = Words(pagetest::PageText(pdf, 1));
  for (bool formatted : {false, true}) {
    SCOPED_TRACE(formatted);
    const std::vector<std::string> ours = Words(Joined(*doc.ExtractTextFromPage(1, formatted)));
    EXPECT_EQ(ours, expected);
    if (c.MuPdfAgrees) {
      EXPECT_EQ(ours, Words(MuPdfText(pdf)));
    }
  }
  for (const std::string& word : c.Searched) {
    TkxSearchStringList hits;
    doc.SearchInPage(1, rtl::Utf8ToWide(word), {}, hits);
    EXPECT_GE(hits.GetCount(), 1) << word;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, TextDecodingTest,
    ::testing::Values(TDecodingCase{"IdentityToUnicodeName", IdentityPdf, false, {"Arial"}},
                      TDecodingCase{"VerticalTwoStrings", VerticalTwoStrings, true, {"Hello", "World!"}},
                      TDecodingCase{"VerticalNarrowed", VerticalNarrowed, true, {"Hello", "World!"}},
                      TDecodingCase{"VerticalTallMatrix", VerticalTallMatrix, true, {"Hello", "World!"}}),
    [](const ::testing::TestParamInfo<TDecodingCase>& AInfo) { return std::string(AInfo.param.Name); });

// The font with /ToUnicode /Identity-H alone, where MuPDF reads it as pdftotext does.
TEST(TextDecodingIdentityTest, TheIdentityNameAgreesWithMuPdf) {
  if (!testsupport::OracleAvailable("mutool")) return;
  testsupport::TempDir dir;
  std::string pdf = IdentityPdf();
  const fs::path path = marktest::WriteFile(dir, "identity.pdf", pdf);
  const std::string text = MuPdfText(path);
  ASSERT_NE(text.find("Arial"), std::string::npos) << text;
  TkxPDFDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(U(path), u""));
  TkxSearchStringList hits;
  doc.SearchInPage(1, u"Arial", {}, hits);
  ASSERT_EQ(hits.GetCount(), 2) << "both fonts read Arial";
  EXPECT_LT(hits.GetObject(0)->GetBoundingRect().Top, hits.GetObject(1)->GetBoundingRect().Top);
}

}  // namespace
