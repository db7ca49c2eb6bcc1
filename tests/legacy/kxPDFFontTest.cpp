/*
 * Checks TkxPDFFont, the TrueType subsetter, the charset tables and text measuring against fonts
 * installed on the machine, so expected numbers hold only for those fonts. TextToGlyphCodes turns
 * text into glyph numbers and records the characters used, and Subset later keeps the outlines of
 * just those. The results are loaded again through TFontFace to compare glyphs, widths and the
 * file checksum with the source font.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "legacy/kxPDFFont.h"

namespace {

using namespace legacy;

TFont MakeFont(const char* AName, TFontStyles AStyle = {}, uint8_t ACharset = ANSI_CHARSET, int32_t ASize = 12) {
  TFont font;
  font.Name = AName;
  font.Size = ASize;
  font.Style = AStyle;
  font.Charset = ACharset;
  return font;
}

// Gives the four upper-case digits the font code writes, for values up to 0xFFFF, which covers
// every TrueType glyph number.
std::string Hex4(uint32_t AValue) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", AValue);
  return buffer;
}

std::vector<uint8_t> Bytes(rtl::TMemoryStream& AStream) { return AStream.Bytes(); }

TEST(kxPDFFont, MetricsOfInstalledTrueTypeFonts) {
  struct Case {
    const char* Name;
    TFontStyles Style;
    int32_t Flags;
    bool Fixed;
  };
  // The flags are those of a PDF font descriptor: 1 fixed pitch, 2 serif, 32 nonsymbolic, 64
  // italic. Courier New is thus 32 + 2 + 1 = 35, and bold adds nothing.
  const Case cases[] = {{"Arial", {}, 32, false},
                        {"Arial", {fsItalic}, 96, false},
                        {"Times New Roman", {fsBold}, 34, false},
                        {"Courier New", {}, 35, true}};
  for (const Case& c : cases) {
    TkxPDFFont font(MakeFont(c.Name, c.Style), false, true);
    const TkxPDFFontInfo& info = font.GetFontInfo();
    EXPECT_EQ(info.Kind, fkTrueType) << c.Name;
    EXPECT_EQ(info.Flags, c.Flags) << c.Name;
    EXPECT_EQ(info.FixedPitch, c.Fixed) << c.Name;
    EXPECT_EQ(info.StemV, 78) << c.Name;
    EXPECT_GT(info.Ascent, 700) << c.Name;
    EXPECT_LT(info.Descent, -100) << c.Name;
    EXPECT_EQ(info.FontBBox[1], static_cast<int32_t>(info.Ascent)) << c.Name;
    EXPECT_EQ(info.FontBBox[2], info.MaxWidth) << c.Name;
  }
  // Liberation Sans, Arial's metric twin: A is 1366 of 2048 units, the blank 569.
  TkxPDFFont arial(MakeFont("Arial"), false, true);
  // Widths are in 1/1000 em and rounded: 1366 * 1000 / 2048 is 666.99 and 569 * 1000 / 2048 is
  // 277.8.
  EXPECT_EQ(arial.GetFontInfo().WidthOf('A'), 667);
  EXPECT_EQ(arial.GetFontInfo().WidthOf(' '), 278);
  EXPECT_EQ(arial.GetFontInfo().Ascent, 905);
  EXPECT_EQ(arial.GetFontInfo().Descent, -212);
  EXPECT_TRUE(arial.IsANSIFont());
  EXPECT_EQ(arial.StandardName(), "Arial");
}

TEST(kxPDFFont, FontsWithoutTrueTypeDataKeepTheirDefaults) {
  TkxPDFFont cff(MakeFont("Nimbus Roman"), false, true);
  EXPECT_NE(cff.GetFontInfo().Kind, fkTrueType);
  EXPECT_FALSE(cff.HasFontData(false));
  rtl::TMemoryStream data;
  // Both calls must write nothing for such a font, and the stream stays empty.
  cff.GetFontFile(data);
  cff.Subset(data);
  EXPECT_EQ(data.GetSize(), 0);
  EXPECT_EQ(cff.GetFontInfo().StemV, 0);
}

TEST(kxPDFFont, MissingFamilyFallsBackWithoutFailing) {
  TkxPDFFont font(MakeFont("No Such Family 12345", {fsBold}), true, true);
  EXPECT_EQ(font.GetFontInfo().Kind, fkTrueType);
  EXPECT_FALSE(font.TextToGlyphCodes(u"abc", ANSI_CHARSET).empty());
  TFont empty;  // no name, size 0
  TkxPDFFont other(empty, false, false);
  EXPECT_EQ(other.GetFontInfo().UnderlinePosition <= 0, true);
}

TEST(kxPDFFont, GlyphCodesAndTracking) {
  TkxPDFFont font(MakeFont("DejaVu Sans"), false, true);
  const fonts::TFontFace* face = font.GetFace();
  ASSERT_NE(face, nullptr);
  // The codes are simply joined, four digits for each glyph, so the four characters give 16
  // digits. The blank gets a code but is not recorded as used, and the repeated A is recorded
  // once.
  const std::string codes = font.TextToGlyphCodes(u"AB A", ANSI_CHARSET);
  EXPECT_EQ(codes, Hex4(face->GlyphIndex('A')) + Hex4(face->GlyphIndex('B')) + Hex4(face->GlyphIndex(' ')) +
                       Hex4(face->GlyphIndex('A')));
  EXPECT_EQ(font.GetUsedCharacters(), (std::vector<char32_t>{U'A', U'B'}));
  // A character the font has no glyph for is dropped, but recorded.
  EXPECT_EQ(font.TextToGlyphCodes(u"\U0010FFFD", ANSI_CHARSET), "");
  // The character takes two UTF-16 units, yet the list grows by one entry, so the pair has to be
  // joined before it is recorded.
  EXPECT_EQ(font.GetUsedCharacters().size(), 3u);

  // The last constructor argument switches the recording of characters off.
  TkxPDFFont untracked(MakeFont("DejaVu Sans"), false, false);
  untracked.TextToGlyphCodes(u"xyz", ANSI_CHARSET);
  EXPECT_TRUE(untracked.GetUsedCharacters().empty());
}

TEST(kxPDFFont, ToUnicodeCMapMapsGlyphsToTheirCharacters) {
  TkxPDFFont font(MakeFont("DejaVu Sans", {}, RUSSIAN_CHARSET), false, true);
  ASSERT_FALSE(font.GetGlyphList().empty());
  rtl::TMemoryStream stream;
  // No text was converted before this call, so the map has to come from the font's own glyphs and
  // not from the characters used.
  font.WriteCMap(stream);
  const std::string text(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_NE(text.find("<0000> <FFFF>\r\n"), std::string::npos);
  EXPECT_NE(text.find("beginbfchar"), std::string::npos);
  const uint32_t zhe = font.GetFace()->GlyphIndex(U'\u0416');
  EXPECT_NE(text.find("<" + Hex4(zhe) + "> <0416>\r\n"), std::string::npos);
  EXPECT_NE(text.find("<" + Hex4(font.GetFace()->GlyphIndex(' ')) + "> <0020>\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "%%EOF\r\n");
  // The width list covers every glyph, in 1/1000 em.
  EXPECT_EQ(font.GetWidthList().size(), static_cast<size_t>(font.GetFace()->Metrics().NumGlyphs));
  // The division of integers cuts the fraction off, whereas WidthOf rounds. The 2048 is the em
  // size of this font and has to change with it.
  EXPECT_EQ(font.GetWidthList()[font.GetFace()->GlyphIndex('A')],
            font.GetFace()->AdvanceWidth(font.GetFace()->GlyphIndex('A')) * 1000 / 2048);
}

// A visible glyph of the font that is built from components, with its character.
bool FindCompositeGlyph(const fonts::TFontFace& AFace, char32_t& AChar, uint32_t& AGlyph) {
  const std::vector<uint8_t> head = AFace.TableData("head");
  const std::vector<uint8_t> loca = AFace.TableData("loca");
  const std::vector<uint8_t> glyf = AFace.TableData("glyf");
  // Byte 51 is the low byte of the loca format in the head table: 1 means four-byte offsets, 0
  // two-byte ones.
  const bool longLoca = head.size() >= 54 && head[51] == 1;
  for (const auto& [c, g] : AFace.UnicodeMap()) {
    // Short entries hold half the offset, so 0x0120 stands for 0x0240.
    size_t at = longLoca ? (size_t{loca[g * 4]} << 24 | size_t{loca[g * 4 + 1]} << 16 | size_t{loca[g * 4 + 2]} << 8 |
                            loca[g * 4 + 3])
                         : (size_t{loca[g * 2]} << 8 | loca[g * 2 + 1]) * 2;
    // A contour count of -1, stored as FF FF, marks a composite glyph. An empty glyph has the same
    // offset as the one after it and would show that glyph's header, which the point count rules
    // out.
    if (at + 2 <= glyf.size() && glyf[at] == 0xFF && glyf[at + 1] == 0xFF && AFace.OutlinePointCount(g) > 0) {
      AChar = c;
      AGlyph = g;
      return true;
    }
  }
  return false;
}

TEST(kxPDFFont, SubsetIsAValidSmallerFontHoldingTheGlyphsUsed) {
  for (const char* name : {"DejaVu Sans", "Liberation Serif"}) {
    TkxPDFFont font(MakeFont(name), false, true);
    const fonts::TFontFace& face = *font.GetFace();
    char32_t composite = 0;
    uint32_t compositeGlyph = 0;
    ASSERT_TRUE(FindCompositeGlyph(face, composite, compositeGlyph)) << name;
    rtl::WideString text = u"Hi ";
    // One UTF-16 unit is enough only for characters up to U+FFFF.
    text += static_cast<char16_t>(composite);
    // Called for its record of used characters, not its result; without it Subset would not know
    // which glyphs to keep.
    font.TextToGlyphCodes(text, ANSI_CHARSET);
    rtl::TMemoryStream stream;
    font.Subset(stream);
    ASSERT_GT(stream.GetSize(), 0);
    EXPECT_LT(static_cast<size_t>(stream.GetSize()), face.FontData().size() / 4) << name;

    auto subset = fonts::TFontFace::LoadFromMemory(Bytes(stream));
    ASSERT_TRUE(subset);
    EXPECT_TRUE(subset->IsTrueType());
    // Unused glyphs are emptied, not removed, so glyph numbers already written into page text stay
    // valid.
    EXPECT_EQ(subset->Metrics().NumGlyphs, face.Metrics().NumGlyphs);
    for (char32_t c : {U'H', U'i', composite}) {
      const uint32_t g = face.GlyphIndex(c);
      EXPECT_EQ(subset->GlyphIndex(c), g);
      EXPECT_GT(subset->OutlinePointCount(g), 0) << name << " " << static_cast<uint32_t>(c);
      // An equal point count for the composite shows that its components were kept too, though the
      // text does not name them.
      EXPECT_EQ(subset->OutlinePointCount(g), face.OutlinePointCount(g));
    }
    // An unused glyph loses its outline but keeps its width.
    EXPECT_EQ(subset->OutlinePointCount(face.GlyphIndex('Z')), 0);
    EXPECT_EQ(subset->AdvanceWidth(face.GlyphIndex('Z')), face.AdvanceWidth(face.GlyphIndex('Z')));

    // The whole file's checksum comes out at the standard's magic number.
    const std::vector<uint8_t>& bytes = stream.Bytes();
    // Adds big-endian 32-bit words and lets the sum wrap, as TrueType checksums do. A remainder
    // shorter than four bytes would be left out.
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
      sum += uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
    EXPECT_EQ(sum, 0xB1B0AFBAu);
  }
}

TEST(kxPDFFont, DamagedProgramsNeverBreakTheSubset) {
  TkxPDFFont font(MakeFont("Liberation Mono"), false, true);
  const std::vector<uint8_t>& whole = font.GetFace()->FontData();
  ASSERT_GT(whole.size(), 4096u);
  // Glyph 70000 lies beyond the 16-bit range of glyph numbers; it must be passed over without
  // failing the subset.
  const std::vector<uint32_t> glyphs{font.GetFace()->GlyphIndex('A'), 3, 70000};
  std::vector<uint8_t> result;
  EXPECT_TRUE(SubsetTrueTypeProgram(whole, glyphs, result));
  // The font header takes 12 bytes, so 11 cuts into it and 12 leaves no table directory. The
  // result still holds the subset made above, so its being empty shows that a failure clears it.
  for (size_t cut : {size_t{0}, size_t{11}, size_t{12}, size_t{100}, size_t{1000}, whole.size() / 2})
    EXPECT_FALSE(SubsetTrueTypeProgram(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), glyphs, result) &&
                 result.empty());
  uint32_t seed = 12345;
  // A fixed seed and unsigned wrap-around give the same damage on every run.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> damaged = whole;
    // Mostly the directory and the small tables at the front, sometimes anywhere.
    const size_t span = round % 3 == 0 ? damaged.size() : 2048;
    for (int k = 0; k < 8; ++k) damaged[next() % span] = static_cast<uint8_t>(next() >> 8);
    // Damage may go unnoticed or be refused, and both are accepted. A program that was produced
    // must then load or raise EFontError, no other exception.
    if (SubsetTrueTypeProgram(damaged, glyphs, result) && !result.empty()) {
      try {
        fonts::TFontFace::LoadFromMemory(result);
      } catch (const fonts::EFontError&) {
      }
    }
  }
}

TEST(kxPDFFont, CharsetTables) {
  EXPECT_EQ(CodePageCharset(1251), 204);
  EXPECT_EQ(CodePageCharset(1252), 0);
  EXPECT_EQ(CharsetCodePage(204), 1251);
  // A charset without a code page in the table falls back to the system one.
  EXPECT_EQ(CharsetCodePage(77), cSystemCodePage);
  TkxPDFFont cyrillic(MakeFont("Arial", {}, RUSSIAN_CHARSET), false, false);
  EXPECT_FALSE(cyrillic.IsANSIFont());
  TkxPDFFont byDefault(MakeFont("Arial", {}, DEFAULT_CHARSET), false, false);
  EXPECT_TRUE(byDefault.IsANSIFont());
}

TEST(kxPDFFont, MeasureTextInScreenPixels) {
  // At 96 pixels an inch, 72 points are 96 pixels. The A comes to 64.03 of them, given as 64, and
  // four of them to 256.
  const TFont font = MakeFont("Arial", {}, ANSI_CHARSET, 72);  // 96 pixels per em
  const TkxTextExtent one = MeasureText("A", font);
  EXPECT_EQ(one.Width, 64);  // 1366 / 2048 * 96
  EXPECT_EQ(MeasureText("AAAA", font).Width, 256);
  EXPECT_EQ(MeasureText("", font).Width, 0);
  // The ascent of 905 and descent of 212 alone make 1.117 em, about 107 pixels, so the height has
  // to exceed the em.
  EXPECT_GT(one.Height, 96);
  EXPECT_EQ(MeasureTextW(u"A", font).Width, 64);
}

}  // namespace
