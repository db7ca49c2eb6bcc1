/*
 * Checks how the bytes of a PDF string operand become Unicode text, from the small helpers up:
 * font names, string escapes, glyph names, encodings, CID maps and standard widths come first,
 * then TkxFontDecoder. The decoder cases fill a TkxPDFFontObject by hand instead of loading a
 * document, pass its address to a decoder and compare the Text, Codes and Adjustments that
 * DecodeToken returns. Text expectations are exact, because the order in which ToUnicode,
 * /Differences, the encoding and the CID collection are consulted decides the result.
 */
#include "legacy/search/kxFontDecoder.h"

#include <gtest/gtest.h>

#include "legacy/search/kxCharCollection.h"
#include "legacy/search/kxEncodings.h"
#include "legacy/search/kxGlyphList.h"
#include "legacy/search/kxStandardWidths.h"

using namespace legacy;

namespace {

// The style follows a hyphen or a comma and leaves the base name, also with "MT" behind it:
// "TimesNewRomanPS-BoldMT" gives "TimesNewRomanPS" and bold. Oblique counts as italic, and case
// does not matter to "italic". The tag before the plus sign is removed but remembered as Subset.
TEST(BaseFontName, FamilyAndStyle) {
  struct TCase {
    const char* BaseFont;
    const char* BaseName;
    bool Bold, Italic, Subset;
  };
  const TCase cases[] = {
      {"/Helvetica-Bold", "Helvetica", true, false, false},
      {"/ABCDEF+Arial,Bold", "Arial", true, false, true},
      {"/TimesNewRoman", "TimesNewRoman", false, false, false},
      {"/ABCDEF+TimesNewRomanPS-BoldMT", "TimesNewRomanPS", true, false, true},
      {"/Arial,BoldItalic", "Arial", true, true, false},
      {"/Helvetica-BoldOblique", "Helvetica", true, true, false},
      {"/Courier-Oblique", "Courier", false, true, false},
      {"/Times-italic", "Times", false, true, false},
  };
  for (const TCase& c : cases) {
    const TkxBaseFontName n = ParseBaseFontName(c.BaseFont);
    EXPECT_EQ(n.BaseName, c.BaseName) << c.BaseFont;
    EXPECT_EQ(n.Bold, c.Bold) << c.BaseFont;
    EXPECT_EQ(n.Italic, c.Italic) << c.BaseFont;
    EXPECT_EQ(n.Subset, c.Subset) << c.BaseFont;
  }
}

TEST(LiteralString, Escapes) {
  EXPECT_EQ(LiteralStringBytes("a\\)b\\101"), "a)bA");
  // An octal escape may be shorter than three digits: the "x" ends it after the 5.
  EXPECT_EQ(LiteralStringBytes("\\5x"), std::string("\x05x"));
  // An escape with no meaning of its own loses only its backslash, so the last one leaves a plain
  // "q".
  EXPECT_EQ(LiteralStringBytes("\\n\\r\\t\\b\\f\\(\\\\\\q"), "\n\r\t\b\f(\\q");
  EXPECT_EQ(LiteralStringBytes("\\0053"), std::string("\x05" "3"));  // three octal digits at most
  EXPECT_EQ(LiteralStringBytes("\\777"), "\xFF");                     // high bits dropped
  EXPECT_EQ(LiteralStringBytes("end\\"), "end");
  // Blanks between hex digits are skipped, and an odd last digit is completed with a zero: "6"
  // becomes 0x60, the grave accent.
  EXPECT_EQ(HexStringBytes("48 65 6c6C 6"), "Hell`");
}

TEST(GlyphList, LookUps) {
  EXPECT_GT(GlyphListLines().size(), 4000u);
  EXPECT_EQ(FindGlyphUnicode("A"), "0041");
  EXPECT_EQ(FindGlyphUnicode("Alpha"), "0391");
  // One glyph name can stand for several code points. FindGlyphUnicode returns the list's hex
  // text, GlyphNameToUnicode the characters themselves.
  EXPECT_EQ(FindGlyphUnicode("dalethatafpatah"), "05D3 05B2");
  EXPECT_EQ(FindGlyphUnicode("nosuchglyph"), "");
  EXPECT_EQ(GlyphNameToUnicode("dalethatafpatah"), u"\u05D3\u05B2");
  // After "uni" the digits are taken in groups of four, so 0041 and 0042 give two characters.
  EXPECT_EQ(GlyphNameToUnicode("uni00410042"), u"AB");
  EXPECT_EQ(GlyphNameToUnicode("u1D49C"), u"\U0001D49C");
  EXPECT_EQ(GlyphNameToUnicode("f_i"), u"fi");
  EXPECT_EQ(GlyphNameToUnicode("a.sc"), u"a");
  // An empty result tells the caller that the name has no Unicode value; SimpleFontSources relies
  // on that for "g17".
  EXPECT_EQ(GlyphNameToUnicode("g123"), u"");
  EXPECT_EQ(GlyphNameToUnicode("uniD800"), u"");  // no surrogates from names
}

TEST(Encodings, NamesAndConversion) {
  // The result is a decimal number that reads like the octal one: 65 is octal 101, so the value is
  // one hundred and one.
  EXPECT_EQ(OctalDigits(65), 101);
  EXPECT_EQ(OctalDigits(0), 0);
  EXPECT_EQ(OctalDigits(255), 377);
  EXPECT_EQ(EncodingGlyphName(TkxEncodingKind::ekStandard, 0x27), "quoteright");
  EXPECT_EQ(EncodingGlyphName(TkxEncodingKind::ekWinAnsi, 0x80), "Euro");
  EXPECT_EQ(EncodingGlyphName(TkxEncodingKind::ekSymbol, 0x61), "alpha");
  EXPECT_EQ(EncodingGlyphName(TkxEncodingKind::ekStandard, 0x80), "");
  uint8_t code = 0;
  // The same character has another code in each encoding: the left double quote is 0xD2 in
  // MacRoman and 0x93 in WinAnsi.
  ASSERT_TRUE(ConvertToWinAnsi(TkxEncodingKind::ekMacRoman, 0xD2, code));  // quotedblleft
  EXPECT_EQ(code, 0x93);
  EXPECT_FALSE(ConvertToWinAnsi(TkxEncodingKind::ekStandard, 0xAE, code));  // fi: not in WinAnsi
  TkxEncodingKind kind{};
  EXPECT_TRUE(EncodingOfName("/MacRomanEncoding", kind));
  EXPECT_EQ(kind, TkxEncodingKind::ekMacRoman);
  EXPECT_FALSE(EncodingOfName("/Identity-H", kind));
}

TEST(CharacterCollections, MapsPairUnicodeWithCIDs) {
  TkxCharCollection c{};
  ASSERT_TRUE(CollectionOfName("AdobeJapan1", c));
  const TkxCollectionMap& japan = LoadCIDMap(c);
  EXPECT_GT(japan.Codes.size(), 10000u);
  // Codes and CIDs are parallel arrays, so an index into one must be valid in the other.
  EXPECT_EQ(japan.Codes.size(), japan.CIDs.size());
  EXPECT_EQ(japan.UnicodeOfCID(1), u' ');
  EXPECT_EQ(japan.UnicodeOfCID(34), u'A');
  EXPECT_EQ(japan.UnicodeOfCID(843), u'\u3042');  // hiragana a
  const TkxCollectionMap& identity = LoadCIDMap(TkxCharCollection::ccIdentity);
  EXPECT_EQ(identity.Codes.size(), 65536u);
  EXPECT_EQ(identity.UnicodeOfCID(0x4E2D), u'\u4E2D');
  EXPECT_FALSE(CollectionOfName("AdobeJapan2", c));

  TkxCollectionMap parsed;
  // A line holds one code or a first and last code, then the CID of the first. The range 0x20 to
  // 0x7E adds 95 entries with CIDs 1 to 95, which puts 0x7E at index 95 behind the single code
  // 0xA5. Trailing blanks and empty lines do no harm, and the line with <zz> adds nothing.
  ParseCIDMap("<00a5> 260\r\n<0020> <007e> 1   \r\n\r\n<zz> 5\r\n<0041> <0041> 9", parsed);
  ASSERT_EQ(parsed.Codes.size(), 1u + 95u + 1u);
  EXPECT_EQ(parsed.Codes[0], 0xA5);
  EXPECT_EQ(parsed.CIDs[0], 260);
  EXPECT_EQ(parsed.Codes[95], 0x7E);
  EXPECT_EQ(parsed.CIDs[95], 95);
  EXPECT_EQ(parsed.CIDs[96], 9);
}

TEST(StandardWidths, LaidOutFromTheFirstCode) {
  // The last argument is the code that index 0 stands for, so a width is found at code minus first
  // code: 'A' is at 33 when the table starts at 32, and at 0 when it starts at 'A'.
  const auto helvetica = HelveticaWidths(false, false, 32);
  EXPECT_EQ(helvetica[0], 278);         // space
  EXPECT_EQ(helvetica['A' - 32], 667);
  const auto fromA = StandardWidthsByName("Helvetica", false, false, 'A');
  EXPECT_EQ(fromA[0], 667);
  EXPECT_EQ(StandardWidthsByName("Courier", true, false, 32)[10], 600);
  EXPECT_EQ(StandardWidthsByName("TimesNewRomanPSMT", false, false, 32)['A' - 32], 722);
  EXPECT_EQ(StandardWidthsByName("Times", true, false, 32)['A' - 32], 722);
}

// A simple font with /Differences, decoded code by code.
TEST(FontDecoder, SimpleFontSources) {
  TkxPDFFontObject font;
  font.Subtype = "/Type1";
  font.HasDifferences = true;
  font.Differences = {{32, "space"}, {65, "Alpha"}, {66, "g17"}};
  font.BaseEncoding = TkxEncodingKind::ekWinAnsi;
  font.HasEncodingName = true;
  const TkxFontDecoder decoder(&font);
  // Each code takes a different way: 65 is renamed to Alpha, 66 has a name without a Unicode value
  // and falls back to WinAnsi, 67 has no difference at all, and octal 223 is 0x93, the left double
  // quote.
  EXPECT_EQ(decoder.DecodeToken("(A BC\\223)").Text, u"\u0391 BC\u201C");  // unknown name: the encoding
  // The decoder already exists when these entries are added, so it has to read the font through
  // its pointer while decoding; a copy taken at construction would miss them.
  font.ToUnicode.Set('C', u"c");
  font.ToUnicode.Set('D', rtl::WideString(1, u'\0'));
  EXPECT_EQ(decoder.DecodeToken("<4344>").Text, u"cD");  // a map to U+0000 counts as none
  // Without a font, bytes are the system code page's characters.
  EXPECT_EQ(TkxFontDecoder(nullptr).DecodeToken("(\\200a)").Text, u"\u20ACa");
}

TEST(FontDecoder, StandardEncodingWithoutEncodingEntry) {
  TkxPDFFontObject font;
  font.Subtype = "/Type1";
  font.BaseEncoding = TkxEncodingKind::ekStandard;
  // StandardEncoding has quoteright at 0x27, so the typed apostrophe comes out as U+2019. The
  // Symbol font below gets Greek letters from its base name alone, with no encoding set.
  EXPECT_EQ(TkxFontDecoder(&font).DecodeToken("(don't)").Text, u"don\u2019t");
  TkxPDFFontObject symbol;
  symbol.Subtype = "/Type1";
  symbol.BaseName = "Symbol";
  EXPECT_EQ(TkxFontDecoder(&symbol).DecodeToken("(abg)").Text, u"\u03B1\u03B2\u03B3");
}

TEST(FontDecoder, CompositeFontTwoByteCodes) {
  TkxPDFFontObject font;
  font.Subtype = "/Type0";
  font.CodeWidth = TkxCodeWidth::cwTwoBytes;
  font.EncodingName = "/Identity-H";
  font.ToUnicode.Set(0x0041, u"x");
  font.ToUnicode.Set(0x0003, u"\uFB01");
  const TkxDecodedText t = TkxFontDecoder(&font).DecodeToken("<0041 0003 0042>");
  EXPECT_EQ(t.Text, u"x\uFB01B");  // no entry and nothing else: the code itself
  ASSERT_EQ(t.Codes.size(), 3u);
  EXPECT_EQ(t.Codes[1], 3u);
  // The same codes written as a literal string.
  EXPECT_EQ(TkxFontDecoder(&font).DecodeToken("(\\000A)").Text, u"x");
  // A collection without ToUnicode: the CID's Unicode value.
  TkxPDFFontObject japan;
  japan.Subtype = "/Type0";
  japan.CodeWidth = TkxCodeWidth::cwTwoBytes;
  japan.EncodingName = "/Identity-H";
  japan.CollectionName = "AdobeJapan1";
  // 0x0022 is CID 34 and 0x034B is CID 843, the two values that MapsPairUnicodeWithCIDs checks in
  // the same collection.
  EXPECT_EQ(TkxFontDecoder(&japan).DecodeToken("<0022034B>").Text, u"A\u3042");
  // A UCS-2 CMap codes Unicode itself.
  japan.EncodingName = "/UniJIS-UCS2-H";
  EXPECT_EQ(TkxFontDecoder(&japan).DecodeToken("<30423044>").Text, u"\u3042\u3044");
}

TEST(FontDecoder, MultiCharacterCodesKeepTheirCode) {
  TkxPDFFontObject font;
  font.ToUnicode.Set(1, u"ffi");
  // Codes runs parallel to Text. Code 1 yields three characters, so its first entry is 1 and the
  // next two are cContinuationCode; 'a' therefore stands at index 3.
  const TkxDecodedText t = TkxFontDecoder(&font).DecodeToken("[(\\001a) -120 (b)]");
  EXPECT_EQ(t.Text, u"ffiab");
  ASSERT_EQ(t.Codes.size(), 5u);
  EXPECT_EQ(t.Codes[0], 1u);
  EXPECT_EQ(t.Codes[1], cContinuationCode);
  EXPECT_EQ(t.Codes[3], 'a');
}

TEST(FontDecoder, TJAdjustmentsFollowTheirCharacters) {
  const TkxFontDecoder decoder(nullptr);
  const TkxDecodedText t = decoder.DecodeToken("[(AB) -250 (C) 100.5 <44>]");
  EXPECT_EQ(t.Text, u"ABCD");
  // Entry 0 belongs to the array's start and entry n to the nth character. -250 follows "AB", so
  // it lands on B at index 2, while A keeps 0.
  EXPECT_EQ(t.Adjustments, (std::vector<double>{cTJLeadingEntry, 0, -250, 100.5, 0}));
  // Nested and escaped parentheses stay in their string; a bad number moves nothing.
  const TkxDecodedText n = decoder.DecodeToken("[(a(b)\\)) 1x2 (c)]");
  EXPECT_EQ(n.Text, u"a(b))c");
  // Six characters and the leading entry make seven. Index 5 is the last parenthesis of the first
  // string, where the unreadable number would have gone.
  EXPECT_EQ(n.Adjustments.size(), 7u);
  EXPECT_EQ(n.Adjustments[5], 0);
  // A shown string gets one zero more than characters.
  EXPECT_EQ(decoder.DecodeToken("(ab)").Adjustments, (std::vector<double>{0, 0, 0}));
  // An array cut off after its bracket and a token that is no string give empty text instead of
  // raising.
  EXPECT_TRUE(decoder.DecodeToken("[").Text.empty());
  EXPECT_TRUE(decoder.DecodeToken("/Name").Text.empty());
}

}  // namespace

#include "legacy/search/kxPredefinedCMaps.h"

namespace {

TEST(FontDecoder, PredefinedCMapAndCollection) {
  TkxPDFFontObject font;
  font.Subtype = "/Type0";
  font.EncodingName = "/90ms-RKSJ-H";
  ASSERT_TRUE(LoadPredefinedCMap("90ms-RKSJ-H", 0, font.CodeSpace, font.EncodingCIDs));
  font.CodeWidth = TkxCodeWidth::cwCMap;
  font.CollectionName = "AdobeJapan1";
  // The CMap's code space sets the length of each code: "A" and "B" take one byte, octal 202 240
  // takes two. Codes then holds the CIDs, not the bytes read.
  const TkxDecodedText t = TkxFontDecoder(&font).DecodeToken("(A\\202\\240B)");
  EXPECT_EQ(t.Text, u"A\u3042B");
  EXPECT_EQ(t.Codes, (std::vector<uint32_t>{264, 843, 265}));
}

}  // namespace

namespace {

TEST(FontDecoder, OtherLatinEncodings) {
  struct TCase {
    TkxEncodingKind Encoding;
    const char* Token;
    const char16_t* Text;
  };
  // Octal 223 appears under two encodings on purpose: it is the fi ligature in PDFDoc and a left
  // double quote in WinAnsi.
  for (const TCase& c : {TCase{TkxEncodingKind::ekMacRoman, "(\\322caf\\216\\323)", u"\u201Ccaf\u00E9\u201D"},
                         TCase{TkxEncodingKind::ekPDFDoc, "(\\223\\240)", u"\uFB01\u20AC"},
                         TCase{TkxEncodingKind::ekWinAnsi, "(\\223x\\224)", u"\u201Cx\u201D"},
                         TCase{TkxEncodingKind::ekStandard, "(\\252\\256)", u"\u201C\uFB01"}}) {
    TkxPDFFontObject font;
    font.Subtype = "/TrueType";
    font.BaseEncoding = c.Encoding;
    font.HasEncodingName = true;
    EXPECT_EQ(TkxFontDecoder(&font).DecodeToken(c.Token).Text, c.Text) << c.Token;
  }
}

}  // namespace
