// The encodings, the glyph lists and the Symbol codes: the tables' shape, their glyph
// names against the system's code-page converter (glibc iconv) where a code page exists,
// and the look-ups.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "engine/fonts/PDAdobeGlyphList.h"
#include "engine/fonts/PDEncoding.h"

using namespace pdcore;

namespace {

size_t Named(const TkxEncodingArray& ATable) {
  size_t n = 0;
  for (const std::string& name : ATable) n += !name.empty();
  return n;
}

// The Unicode value of one byte in an iconv code page; 0 when it has none.
uint32_t FromCodePage(const char* ACodePage, uint8_t AByte) {
  const iconv_t cd = iconv_open("UCS-4LE", ACodePage);
  if (cd == iconv_t(-1)) return 0;
  char in = static_cast<char>(AByte);
  unsigned char out[4] = {};
  char* inp = &in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = 4;
  const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  return r == size_t(-1) ? 0 : out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24;
}

}  // namespace

TEST(PDEncoding, TablesHaveTheirNamedCodes) {
  struct Case {
    TkxEncodingType Type;
    size_t Named;
  };
  const Case cases[] = {{etMac, 224}, {etMacExpert, 165}, {etWinAnsi, 224}, {etStandard, 149},
                        {etExpert, 165}, {etSymbol, 188}, {etZapfDingbats, 188}};
  for (const Case& c : cases) {
    const TkxEncodingArray& table = GetEncoding(c.Type);
    EXPECT_EQ(Named(table), c.Named) << c.Type;
    for (int code = 0; code < 0x20; ++code) EXPECT_EQ(table[code], "") << c.Type << " " << code;
  }
  EXPECT_EQ(Named(PDFDocEncoding()), 229u);
  EXPECT_EQ(WinAnsiEncoding()[0x80], "Euro");
  EXPECT_EQ(SymbolEncoding()[0xA0], "");
  EXPECT_EQ(SymbolEncoding()[0xF0], "");
  for (int code = 0x80; code <= 0x8D; ++code) EXPECT_EQ(ZapfDingbatsEncoding()[code], "");
  EXPECT_EQ(MacRomanEncoding()[0x7F], "UL");
  EXPECT_EQ(MacRomanEncoding()[0xF0], "apple");
  EXPECT_EQ(FindEncoding("WinAnsiEncoding"), &WinAnsiEncoding());
  EXPECT_EQ(FindEncoding("PDFDocEncoding"), &PDFDocEncoding());
  EXPECT_EQ(FindEncoding("SymbolEncoding"), nullptr);
}

// WinAnsi is Windows-1252 and MacRoman the Mac OS Roman code page, except where the PDF
// encodings name glyphs of their own: bullets for the unused Windows codes, the plain
// space and hyphen, and the Mac OS glyphs that the code page later reassigned.
TEST(PDEncoding, GlyphNamesMatchTheCodePages) {
  struct Case {
    TkxEncodingType Type;
    const char* CodePage;
    std::vector<std::pair<int, uint32_t>> Own;
  };
  const Case cases[] = {
      {etWinAnsi, "CP1252", {{0x7F, 0x2022}, {0x81, 0x2022}, {0x8D, 0x2022}, {0x8F, 0x2022}, {0x90, 0x2022},
                             {0x9D, 0x2022}, {0xA0, 0x20}, {0xAD, 0x2D}}},
      // The glyph list gives Omega and Delta as ohm and increment.
      {etMac, "MACINTOSH", {{0x7F, 0}, {0xBD, 0x2126}, {0xC6, 0x2206}, {0xCA, 0x20}, {0xDB, 0xA4}, {0xF0, 0xF8FF}}},
  };
  for (const Case& c : cases) {
    const TkxEncodingArray& table = GetEncoding(c.Type);
    if (FromCodePage(c.CodePage, 'A') != 'A') GTEST_FAIL() << "iconv lacks " << c.CodePage;
    for (int code = 0x20; code <= 0xFF; ++code) {
      uint32_t expected = FromCodePage(c.CodePage, static_cast<uint8_t>(code));
      for (const auto& [own, value] : c.Own)
        if (own == code) expected = value;
      EXPECT_EQ(uint32_t(GetScalarCode(table[code], false)), expected) << c.CodePage << " " << code << " " << table[code];
    }
  }
}

TEST(PDAdobeGlyphList, ScalarCodes) {
  struct Case {
    const char* Name;
    bool Zapf;
    int32_t Value;
  };
  const Case cases[] = {
      {"Euro", false, 0x20AC}, {"A", false, 0x41}, {"four", false, 0x34}, {"l", false, 0x6C},
      {"dalethatafpatah", false, 0x05D3},  // several values: the first
      {"", false, 0}, {"nosuchglyph", false, 0}, {"a20", false, 0},
      {"uni4E00", false, 0x4E00}, {"uni4E004E01", false, 0x4E00}, {"u1F600", false, 0x1F600}, {"uniD800", false, 0},
      {"u110000", false, 0}, {"uniXYZW", false, 0},
      {"a1", true, 0x2701}, {"a20", true, 0x2714}, {"a71", true, 0x25CF}, {"four", true, 0x2714}, {"l", true, 0x25CF},
      {"space", true, 0}, {"A", true, 0}, {"uni4E00", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetScalarCode(c.Name, c.Zapf), c.Value) << c.Name << " " << c.Zapf;
  EXPECT_EQ(AdobeGlyphList().size(), 4281u);
  EXPECT_EQ(ZapfDigBatsList().size(), 201u);
  // Every entry is found under its own name: the lists are ordered for the search.
  for (const TGlyphList& e : AdobeGlyphList()) ASSERT_EQ(GetScalarCode(e.GlyphName, false), e.ScalarValue) << e.GlyphName;
  for (const TGlyphList& e : ZapfDigBatsList()) ASSERT_EQ(GetScalarCode(e.GlyphName, true), e.ScalarValue) << e.GlyphName;
  // Every glyph of the ZapfDingbats encoding but the space has a value.
  for (const std::string& name : ZapfDingbatsEncoding()) {
    if (name.empty() || name == "space") continue;
    EXPECT_NE(GetScalarCode(name, true), 0) << name;
  }
}

TEST(PDAdobeGlyphList, SymbolCodes) {
  EXPECT_EQ(GetSymbolCode(0x03B1), 0x61);
  EXPECT_EQ(GetSymbolCode(0x0061), 0);
  EXPECT_EQ(GetSymbolCode(0x00A0), 0x20);
  EXPECT_EQ(GetSymbolCode(0x20AC), 0xA0);
  EXPECT_EQ(GetSymbolCode(0xFFFF), 0);
  // Each glyph of the Symbol font's encoding comes back to its code.
  const TkxEncodingArray& symbol = SymbolEncoding();
  for (int code = 0; code < 256; ++code) {
    if (symbol[code].empty()) continue;
    EXPECT_EQ(GetSymbolCode(uint16_t(GetScalarCode(symbol[code], false))), code) << symbol[code];
  }
}
