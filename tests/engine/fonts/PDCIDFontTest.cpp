// Composite fonts read from their dictionaries: the descendant and its kind, the
// /Encoding CMap, /W /DW /W2 /DW2, CIDToGIDMap, ToUnicode and the collection's Unicode
// values, the code given to the devices, and what damaged entries leave.
#include <gtest/gtest.h>

#include "engine/fonts/PDCIDFont.h"
#include "tests/engine/fonts/FontObjectTestSupport.h"

using namespace pdcore;
using fonttest::Decode;
using fonttest::TFontObjects;

namespace {

const std::string kIdentityInfo = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
const std::string kJapanInfo = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >>";

// A Type0 font (object 10) over the descendant 11 with these entries; further objects
// from 12 on.
std::map<uint32_t, std::string> Type0(const std::string& AEncoding, const std::string& ADescendant,
                                      const std::string& AFontEntries = "",
                                      std::map<uint32_t, std::string> AMore = {}) {
  AMore[10] = "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding " + AEncoding + " /DescendantFonts [11 0 R] " +
              AFontEntries + " >>";
  AMore[11] = "<< /Type /Font /BaseFont /Foo " + ADescendant + " >>";
  return AMore;
}

std::unique_ptr<TFontObjects> FileOf(const std::map<uint32_t, std::string>& AObjects) {
  return std::make_unique<TFontObjects>(AObjects);
}

const TkxPDCIDFont& Composite(const std::unique_ptr<TkxPDFont>& AFont) {
  return dynamic_cast<const TkxPDCIDFont&>(*AFont);
}

}  // namespace

TEST(PDCIDFontTest, WidthArrays) {
  struct TCase {
    const char* W;
    std::vector<std::pair<uint32_t, double>> Widths;
  };
  const TCase cases[] = {
      {"[1 [500 600] 10 20 300]", {{1, 0.5}, {2, 0.6}, {3, 1.0}, {10, 0.3}, {20, 0.3}, {21, 1.0}}},
      {"[5 [500 /x 600]]", {{5, 0.5}, {6, 0.6}, {7, 1.0}}},
      {"[1 2]", {{1, 1.0}, {2, 1.0}}},
      // The first entry holding a CID wins.
      {"[1 10 100 5 5 900 3 [200]]", {{3, 0.1}, {5, 0.1}, {11, 1.0}}},
      // CIDs outside 0 to 65535 are left out, a range past it is cut there.
      {"[70000 [5] -5 3 100 65530 70000 200 8 4 300]", {{0, 1.0}, {3, 1.0}, {8, 1.0}, {65535, 0.2}}},
      {"[1 2 /x 7 [250]]", {{1, 1.0}, {7, 0.25}}},
  };
  for (const TCase& c : cases) {
    auto file = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType2 " + kIdentityInfo + " /W " + c.W));
    auto font = file->Make();
    for (const auto& [cid, width] : c.Widths) EXPECT_NEAR(font->GetCharWidth(cid), width, 1e-12) << c.W << " " << cid;
  }
  auto dw = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType2 " + kIdentityInfo + " /DW 1200"));
  auto font = dw->Make();
  EXPECT_NEAR(font->GetCharWidth(9), 1.2, 1e-12);
  EXPECT_EQ(Composite(font).GetWidths().DefHeight, -1.0);  // /DW is horizontal only
}

TEST(PDCIDFontTest, VerticalMetricsAndWritingMode) {
  auto file = FileOf(Type0("/Identity-V", "/Subtype /CIDFontType2 " + kIdentityInfo +
                                              " /W [1 [600]] /DW2 [900 -1100] /W2 [2 [-900 300 800] 5 6 -700 250 850]"));
  auto font = file->Make();
  EXPECT_EQ(font->WritingMode(), wmVertical);
  EXPECT_EQ(font->GetCharWidth(1), 0);  // no horizontal widths in vertical writing
  const TkxShownChar one = Decode(*font, std::string("\x00\x01", 2));
  EXPECT_EQ(one.Dx, 0);
  EXPECT_NEAR(one.Dy, -1.1, 1e-12);
  EXPECT_NEAR(one.Ox, -0.3, 1e-12);  // half the horizontal width across
  EXPECT_NEAR(one.Oy, -0.9, 1e-12);
  const TkxShownChar two = Decode(*font, std::string("\x00\x02", 2));
  EXPECT_NEAR(two.Dy, -0.9, 1e-12);
  EXPECT_NEAR(two.Ox, -0.3, 1e-12);
  EXPECT_NEAR(two.Oy, -0.8, 1e-12);
  EXPECT_NEAR(Decode(*font, std::string("\x00\x06", 2)).Oy, -0.85, 1e-12);
  // A predefined vertical CMap writes vertically too, whatever its name.
  auto rksj = FileOf(Type0("/90ms-RKSJ-V", "/Subtype /CIDFontType0 " + kJapanInfo));
  EXPECT_EQ(rksj->Make()->WritingMode(), wmVertical);
  auto horizontal = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType0 " + kIdentityInfo));
  EXPECT_EQ(horizontal->Make()->WritingMode(), wmHorizontal);
}

TEST(PDCIDFontTest, CodesOfIdentityAndPredefinedCMaps) {
  auto identity = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType0 " + kIdentityInfo + " /W [16706 [750]]"));
  auto font = identity->Make();
  const TkxShownChar shown = Decode(*font, "AB");
  EXPECT_EQ(shown.RawCode, 0x4142u);
  EXPECT_EQ(shown.CID, 0x4142u);
  EXPECT_EQ(shown.Processed, 2);
  EXPECT_NEAR(shown.Dx, 0.75, 1e-12);
  EXPECT_TRUE(shown.CharName->empty());
  // The last single byte of an identity-coded string is a code of its own.
  EXPECT_EQ(Decode(*font, "ABC", 2).RawCode, 0x43u);
  // Shift-JIS: one byte for ASCII, two for kana, through the code-space ranges.
  auto rksj = FileOf(Type0("/90ms-RKSJ-H", "/Subtype /CIDFontType0 " + kJapanInfo));
  auto sjis = rksj->Make();
  const std::string text = "A\x82\xA0";
  const TkxShownChar a = Decode(*sjis, text);
  EXPECT_EQ(a.Processed, 1);
  EXPECT_EQ(a.Code, 'A');  // no program: the collection's Unicode value
  const TkxShownChar kana = Decode(*sjis, text, 1);
  EXPECT_EQ(kana.Processed, 2);
  EXPECT_EQ(kana.RawCode, 0x82A0u);
  EXPECT_EQ(kana.Code, 0x3042);
  std::u16string unicode;
  EXPECT_TRUE(sjis->GetUnicode(0x82A0, unicode));
  EXPECT_EQ(unicode, u"\u3042");
  EXPECT_EQ(Composite(sjis).GetCollection(), "Adobe-Japan1-UCS2");
  // With a program the code is the CID.
  auto embedded = FileOf(Type0("/90ms-RKSJ-H", "/Subtype /CIDFontType0 " + kJapanInfo + " /FontDescriptor 12 0 R", "",
                               {{12, "<< /Type /FontDescriptor /FontName /Foo /FontFile3 13 0 R >>"},
                                {13, pagetest::StreamObject("cff", "/Subtype /CIDFontType0C")}}));
  auto cid = embedded->Make();
  EXPECT_EQ(cid->GetFontType(), CIDType0C);
  EXPECT_EQ(Decode(*cid, text, 1).Code, static_cast<int32_t>(Decode(*cid, text, 1).CID));
  // An identity-coded font of a known collection takes the collection's Unicode values.
  auto collection = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType0 " + kJapanInfo));
  EXPECT_TRUE(collection->Make()->GetUnicode(843, unicode));
  EXPECT_EQ(unicode, u"\u3042");
}

TEST(PDCIDFontTest, GlyphIndicesAndToUnicode) {
  const std::string map("\x00\x05\x00\x07\x01", 5);
  auto file = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType2 " + kIdentityInfo + " /CIDToGIDMap 12 0 R",
                           "/ToUnicode 13 0 R",
                           {{12, pagetest::StreamObject(map)},
                            {13, pagetest::StreamObject("begincmap 1 begincodespacerange <0000> <FFFF> "
                                                        "endcodespacerange 1 beginbfchar <0001> <0041> endbfchar endcmap")}}));
  auto font = file->Make();
  const TkxPDCIDFont& composite = Composite(font);
  ASSERT_EQ(composite.GetCIDToGID().size(), 2u);  // an odd last byte is dropped
  EXPECT_EQ(Decode(*font, std::string("\x00\x01", 2)).Code, 7);
  // A CID at or past the end of the map shows glyph 0.
  EXPECT_EQ(Decode(*font, std::string("\x00\x02", 2)).Code, 0);
  EXPECT_EQ(Decode(*font, std::string("\x12\x34", 2)).Code, 0);
  std::u16string unicode;
  EXPECT_TRUE(font->GetUnicode(1, unicode));
  EXPECT_EQ(unicode, u"A");
  EXPECT_FALSE(font->GetUnicode(2, unicode));
  // Without a program, ToUnicode gives the code of a CID-keyed font; a code it lacks stays.
  auto unmapped = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType0 " + kIdentityInfo, "/ToUnicode 12 0 R",
                               {{12, pagetest::StreamObject("begincmap 1 beginbfchar <0001> <0041> endbfchar endcmap")}}));
  auto plain = unmapped->Make();
  EXPECT_EQ(Decode(*plain, std::string("\x00\x01", 2)).Code, 'A');
  EXPECT_EQ(Decode(*plain, std::string("\x00\x09", 2)).Code, 9);
}

TEST(PDCIDFontTest, DamagedEntriesLeaveDefaults) {
  // Descendant missing or of another subtype: no CMap; each byte stands for itself.
  for (const std::string& descendant : {std::string("/Subtype /Type1"), std::string("")}) {
    auto file = FileOf(Type0("/Identity-H", descendant));
    auto font = file->Make();
    const TkxShownChar shown = Decode(*font, "AB");
    EXPECT_FALSE(shown.Decoded);
    EXPECT_EQ(shown.Processed, 1);
    EXPECT_EQ(shown.Dx, 0);
    EXPECT_EQ(font->GetCharWidth(1), 0);
    int32_t processed = 0, code = 0;
    std::string name;
    double dx, dy, ox, oy;
    EXPECT_EQ(font->GetNextChar(u"AB", 1, processed, code, name, dx, dy, ox, oy), 0);
  }
  // An unknown CMap name, and a CMap program that cannot be read: no CMap.
  auto unknown = FileOf(Type0("/NoSuchCMap-H", "/Subtype /CIDFontType2 " + kIdentityInfo));
  EXPECT_EQ(Composite(unknown->Make()).GetCMap(), nullptr);
  auto damaged = FileOf(Type0("12 0 R", "/Subtype /CIDFontType2 " + kIdentityInfo, "",
                              {{12, pagetest::StreamObject("begincmap 1 begincidrange <00> <FF> xyz endcidrange endcmap")}}));
  auto broken = damaged->Make();
  EXPECT_EQ(Composite(broken).GetCMap(), nullptr);
  EXPECT_EQ(broken->GetEncodingName(), "Custom");
  // Without /CIDSystemInfo the font still decodes.
  auto noInfo = FileOf(Type0("/Identity-H", "/Subtype /CIDFontType2 /W [1 [500]]"));
  auto font = noInfo->Make();
  EXPECT_TRUE(Decode(*font, std::string("\x00\x01", 2)).Decoded);
  EXPECT_NEAR(font->GetCharWidth(1), 0.5, 1e-12);
  // An embedded CMap with its own code space.
  auto embedded = FileOf(Type0("12 0 R", "/Subtype /CIDFontType2 " + kIdentityInfo, "",
                               {{12, pagetest::StreamObject("begincmap 1 begincodespacerange <00> <7F> endcodespacerange "
                                                            "1 begincidrange <41> <43> 100 endcidrange endcmap")}}));
  auto custom = embedded->Make();
  const TkxShownChar shown = Decode(*custom, "B");
  EXPECT_EQ(shown.Processed, 1);
  EXPECT_EQ(shown.CID, 101u);
}
