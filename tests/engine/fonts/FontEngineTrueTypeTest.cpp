// The TrueType reader: its tables against fontTools, its outlines against FreeType on
// every glyph of installed fonts, and generated fixtures for composites, cmap edge
// cases and the size-independent outline cache.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/fonts/TTFHandler.h"
#include "tests/engine/fonts/FontEngineFixtures.h"
#include "tests/engine/fonts/FontEngineTestSupport.h"

using namespace fonttest;

namespace {

// Paths relative to kTrueTypeDir. Each entry becomes a test parameter, and a font that is not
// installed is skipped rather than failed. The file stems must stay distinct even without
// punctuation, because the test names are made from them and GoogleTest refuses duplicates.
const std::vector<std::string> kTrueTypeFonts = {
    "dejavu/DejaVuSans.ttf",          "dejavu/DejaVuSerif-Bold.ttf",       "dejavu/DejaVuSansMono-Oblique.ttf",
    "liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSerif-Italic.ttf",
    "liberation2/LiberationMono-Bold.ttf",    "noto/NotoSans-Regular.ttf",   "noto/NotoSerif-Bold.ttf",
    "noto/NotoSansArabic-Regular.ttf",        "noto/NotoSansDevanagari-Regular.ttf"};

// FreeType rounds to whole font units the on-curve point implied between two off-curve
// points and the points of scaled or turned components; the engine keeps them exact.
constexpr double kImpliedPointTolerance = 1.0;

// The member order matters. Stream is built from Bytes, so Bytes has to be declared first, and
// destruction runs in reverse: the handler goes before the stream it was given, and the stream
// before the bytes.
struct TLoaded {
  std::vector<uint8_t> Bytes;
  std::unique_ptr<rtl::TMemoryStream> Stream;
  TkxTTFHandler Handler;
  bool Ok = false;
  explicit TLoaded(const fs::path& APath) : Bytes(ReadBytes(APath)), Stream(MemoryOf(Bytes)) {
    // The result is stored instead of asserted, since a fatal GoogleTest assertion cannot be used
    // in a constructor. A test has to check Ok before it relies on the handler.
    Ok = Handler.Check(Stream.get());
  }
};

// Two lower-case digits per byte, high half first, to match the oracle's spelling of name records.
std::string Hex(const std::string& AText) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The unsigned type keeps bytes from 0x80 up from giving a negative index. Byte 0xE9 gives
  // digits[14] and digits[9], "e9".
  for (unsigned char c : AText) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

class TrueTypeFontTest : public ::testing::TestWithParam<std::string> {};

// Walks the oracle's output line by line. The first word of a line selects the branch, and the
// rest is compared with what the handler read from the same file. Cmap and name records are paired
// by position, so both sides have to list them in file order.
TEST_P(TrueTypeFontTest, TablesMatchFontTools) {
  PD_SKIP_WITHOUT_FONTTOOLS();
  const fs::path path = kTrueTypeDir / GetParam();
  PD_SKIP_WITHOUT_FILE(path);
  TLoaded font(path);
  ASSERT_TRUE(font.Ok);
  TkxTTFHandler& h = font.Handler;
  const auto& cmaps = h.GetCmapTable()->FEncodingTables;
  // Both indexes move forward and are not reset: the next cmap or name line is matched with the
  // next record.
  size_t cmapIndex = 0, nameIndex = 0;
  std::map<uint32_t, uint16_t> expected;
  const TkxTrueTypeCmapEncodingTable* current = nullptr;
  // Compares the map collected so far with the current table. It runs when the next cmap line
  // arrives and once after the loop. On the first cmap line there is no current table yet, so it
  // returns at once.
  auto finishCmap = [&] {
    if (!current) return;
    std::map<uint32_t, uint16_t> ours;
    current->Enumerate([&](uint32_t c, uint16_t g) {
      // A code mapped to glyph 0 means the same as a code with no mapping, and 0xFFFF is the
      // closing entry of a format 4 table. Both are dropped here and from the expected map below,
      // so that the two sides differ just in real mappings.
      if (g != 0 && c != 0xFFFF) ours[c] = g;
    });
    std::erase_if(expected, [](const auto& e) { return e.second == 0 || e.first == 0xFFFF; });
    EXPECT_EQ(ours, expected) << "cmap " << current->FPlatformID << "/" << current->FEncodingID;
    // Without this the codes of one table would be carried into the comparison of the next.
    expected.clear();
  };
  // Keys are the table name, a space and the field name, as the oracle prints them. The casts
  // restore the signedness of the stored field before widening to 64 bits: the bits 0xFFFF are
  // 65535 as uint16_t but -1 as int16_t, and the oracle prints the one the table format defines.
  std::map<std::string, int64_t> ourFields = {
      {"head unitsPerEm", h.GetHeadTable()->FUnitsPerEm}, {"head xMin", h.GetBbox_xMin()},
      {"head yMin", h.GetBbox_yMin()}, {"head xMax", h.GetBbox_xMax()}, {"head yMax", h.GetBbox_yMax()},
      {"head indexToLocFormat", h.GetHeadTable()->FIndexToLocFormat}, {"head macStyle", h.GetHeadTable()->FMacStyle},
      {"head flags", h.GetHeadTable()->FFlags}, {"head lowestRecPPEM", h.GetHeadTable()->FLowestRecPPEM},
      {"head magicNumber", h.GetHeadTable()->FMagicNumber}, {"hhea ascent", h.GetAscender()},
      {"hhea descent", h.GetDescender()}, {"hhea lineGap", h.GetHorizontalLineGap()},
      {"hhea advanceWidthMax", static_cast<uint16_t>(h.GetAdvanceWidthMax())},
      {"hhea minLeftSideBearing", h.GetMinLeftSideBearing()}, {"hhea minRightSideBearing", h.GetMinRightSideBearing()},
      {"hhea xMaxExtent", h.GetXMaxExtent()}, {"hhea caretSlopeRise", h.GetHorizontalCaretSlopeRise()},
      {"hhea caretSlopeRun", h.GetHorizontalCaretSlopeRun()},
      {"hhea numberOfHMetrics", h.GetHheaTable()->FNumberOfHMetrics}, {"maxp numGlyphs", h.GetNumberOfGlyphs()},
      {"maxp maxPoints", h.GetMaxPoints()}, {"maxp maxContours", h.GetMaxContours()},
      {"maxp maxCompositePoints", h.GetMaxCompositePoints()},
      {"maxp maxCompositeContours", h.GetMaxCompositeContours()}, {"maxp maxZones", h.GetMaxZones()},
      {"maxp maxTwilightPoints", h.GetMaxTwilightPoints()}, {"maxp maxStorage", h.GetMaxStorage()},
      {"maxp maxFunctionDefs", h.GetMaxFunctionDefs()}, {"maxp maxInstructionDefs", h.GetMaxInstructionDefs()},
      {"maxp maxStackElements", h.GetMaxStackElements()}, {"maxp maxSizeOfInstructions", h.GetMaxSizeOfInstructions()},
      {"maxp maxComponentElements", h.GetMaxComponentElements()},
      {"maxp maxComponentDepth", h.GetMaxComponentDepth()}, {"OS/2 version", h.GetOS2Table()->FVersion},
      {"OS/2 xAvgCharWidth", static_cast<int16_t>(h.GetAvgCharWidth())}, {"OS/2 usWeightClass", h.GetWeightClass()},
      {"OS/2 usWidthClass", h.GetWidthClass()}, {"OS/2 fsType", static_cast<uint16_t>(h.GetType())},
      {"OS/2 ySubscriptXSize", h.GetSubscriptXSize()}, {"OS/2 ySubscriptYSize", h.GetSubscriptYSize()},
      {"OS/2 ySubscriptXOffset", h.GetSubscriptXOffset()}, {"OS/2 ySubscriptYOffset", h.GetSubscriptYOffset()},
      {"OS/2 ySuperscriptXSize", h.GetSuperscriptXSize()}, {"OS/2 ySuperscriptYSize", h.GetSuperscriptYSize()},
      {"OS/2 ySuperscriptXOffset", h.GetSuperscriptXOffset()},
      {"OS/2 ySuperscriptYOffset", h.GetSuperscriptYOffset()}, {"OS/2 yStrikeoutSize", h.GetStrikeoutSize()},
      {"OS/2 yStrikeoutPosition", h.GetStrikeoutPosition()}, {"OS/2 fsSelection", h.GetOS2Table()->FSelection},
      {"OS/2 usFirstCharIndex", h.GetFirstCharIndex()}, {"OS/2 usLastCharIndex", h.GetLastCharIndex()},
      {"OS/2 sTypoAscender", static_cast<int16_t>(h.GetTypoAscender())},
      {"OS/2 sTypoDescender", static_cast<int16_t>(h.GetTypoDescender())},
      {"OS/2 sTypoLineGap", static_cast<int16_t>(h.GetTypoLineGap())}, {"OS/2 usWinAscent", h.GetWinAscent()},
      {"OS/2 usWinDescent", h.GetWinDescent()}};
  // Counts the glyph records compared, so that an oracle that printed hardly any glyphs cannot let
  // the test pass.
  int glyphsChecked = 0;
  for (const std::string& line : OracleLines({"tables", path.string()})) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "cmap") {
      finishCmap();
      int p, e, f;
      in >> p >> e >> f;
      // Has to be fatal: the next statement indexes cmaps, and an extra table on the oracle's side
      // would read past its end.
      ASSERT_LT(cmapIndex, cmaps.size());
      current = &cmaps[cmapIndex++];
      EXPECT_EQ(current->FPlatformID, p);
      EXPECT_EQ(current->FEncodingID, e);
      EXPECT_EQ(current->FFormat, f);
    } else if (kind == "m") {
      uint32_t c, g;
      in >> c >> g;
      // These lines belong to the cmap line before them. The map is compared later, in finishCmap,
      // once it is complete.
      expected[c] = static_cast<uint16_t>(g);
    } else if (kind == "post") {
      int32_t g;
      std::string name;
      in >> g >> name;
      EXPECT_EQ(h.GetGlyfInfo(g).FName, name) << "post name of glyph " << g;
    } else if (kind == "name") {
      int p, e, lang, id;
      // Hex digits keep the raw bytes, spaces included, together as one word for the stream. An
      // empty record has no word to read, so hex stays empty and equals Hex of an empty string.
      std::string hex;
      in >> p >> e >> lang >> id >> hex;
      // Records with language ID 1028 are passed over before pairing, which keeps nameIndex in
      // step with the oracle's lines.
      const auto& records = h.GetNameTable()->FNameRecords;
      while (nameIndex < records.size() && records[nameIndex].FLanguageID == 1028) ++nameIndex;
      ASSERT_LT(nameIndex, records.size());
      const TkxTrueTypeNameRecord& r = records[nameIndex++];
      EXPECT_EQ(r.FPlatformID, p);
      EXPECT_EQ(r.FNameID, id);
      EXPECT_EQ(Hex(r.FData), hex) << "name " << id << " of platform " << p;
    } else if (kind == "head" || kind == "hhea" || kind == "maxp" || kind == "OS/2") {
      std::string field;
      // Wide enough for signed fields and for unsigned 32-bit ones such as magicNumber.
      int64_t value;
      in >> field >> value;
      // A line "head unitsPerEm 1000" is looked up as "head unitsPerEm". The oracle drives this
      // check, so a field it prints without a counterpart in ourFields is a failure.
      auto it = ourFields.find(kind + " " + field);
      ASSERT_NE(it, ourFields.end()) << field;
      EXPECT_EQ(it->second, value) << kind << " " << field;
    } else if (kind == "simple" || kind == "comp") {
      int32_t g;
      in >> g;
      TkxTrueTypeGlyfInfo info;
      TkxTrueTypeGlyfSimple simple;
      std::vector<TkxTrueTypeGlyfComposite> parts;
      // One call serves both kinds: a simple glyph fills simple, a composite fills parts. A failed
      // read is fatal because there would be nothing to print.
      ASSERT_TRUE(h.ReadGlyphRecord(g, info, simple, parts)) << g;
      // The record is printed in the oracle's own format and compared as text, so a mismatch shows
      // the whole glyph. The leading space is deliberate: reading g stops in front of the space
      // that getline then returns.
      std::ostringstream ours;
      if (kind == "simple") {
        // Contour ends, a colon, then x,y,on-curve for the points. A 100-unit square would read "
        // 3 : 0,0,1 0,100,1 100,100,1 100,0,1".
        for (uint16_t e : simple.FEndPtsOfContours) ours << " " << e;
        ours << " :";
        for (size_t i = 0; i < simple.FXCoordinates.size(); ++i)
          ours << " " << simple.FXCoordinates[i] << "," << simple.FYCoordinates[i] << "," << int(simple.FOnCurve[i]);
      } else {
        for (size_t i = 0; i < parts.size(); ++i) {
          const auto& c = parts[i];
          char buffer[200];
          // The mask leaves out flags that merely describe how the component is stored, such as
          // the scale forms 0x0008 and 0x0080; their effect is compared through the matrix FA to
          // FD. Matrix values are multiples of 1/16384, about 0.00006, so six decimals tell
          // neighbouring values apart.
          snprintf(buffer, sizeof buffer, "%s%d %d %d %d %.6f %.6f %.6f %.6f", i ? " | " : " ", c.FGlyphIndex,
                   c.FFlags & 0x1E04, c.FArg1, c.FArg2, c.FA, c.FB, c.FC, c.FD);
          ours << buffer;
        }
      }
      std::string theirs;
      std::getline(in, theirs);
      EXPECT_EQ(ours.str(), theirs) << kind << " glyph " << g;
      ++glyphsChecked;
    }
  }
  // The last table has no following cmap line to close it.
  finishCmap();
  // The handler must not have found more tables than the oracle listed; the opposite case fails
  // inside the loop.
  EXPECT_EQ(cmapIndex, cmaps.size());
  EXPECT_GT(glyphsChecked, 100);
}

// Hands the unit outlines to CompareWithFreeType, together with a test for the glyphs that need
// the looser comparison.
TEST_P(TrueTypeFontTest, OutlinesMatchFreeType) {
  const fs::path path = kTrueTypeDir / GetParam();
  PD_SKIP_WITHOUT_FILE(path);
  TLoaded font(path);
  ASSERT_TRUE(font.Ok);
  // Scaled or turned components: FreeType rounds their points, which may merge or split
  // short segments; those glyphs are compared by their control boxes.
  std::function<bool(unsigned)> transformed = [&](unsigned AGlyph) {
    TkxTrueTypeGlyfInfo info;
    TkxTrueTypeGlyfSimple simple;
    std::vector<TkxTrueTypeGlyfComposite> parts;
    // An unreadable glyph counts as untransformed, so it gets the strict comparison instead of the
    // looser one.
    if (!font.Handler.ReadGlyphRecord(static_cast<int32_t>(AGlyph), info, simple, parts)) return false;
    // True when a component at some depth has a matrix other than 1, 0, 0, 1. The nested call is
    // needed because an unscaled component may refer to a composite that scales its own parts. A
    // simple glyph has no parts, which ends the recursion. Offsets alone do not count, as they are
    // whole units here.
    for (const auto& c : parts)
      if (c.FA != 1 || c.FB != 0 || c.FC != 0 || c.FD != 1 || transformed(c.FGlyphIndex)) return true;
    return false;
  };
  const int compared = CompareWithFreeType(
      font.Bytes, kImpliedPointTolerance, [&](FT_Face, unsigned g) { return font.Handler.GetUnitOutlineForGlyphIndex(g); },
      GetParam(), transformed);
  // Guards the comparison itself: a glyph left out would lower the count, although no outline had
  // differed.
  EXPECT_EQ(compared, font.Handler.GetGlyphCount());
}

INSTANTIATE_TEST_SUITE_P(Installed, TrueTypeFontTest, ::testing::ValuesIn(kTrueTypeFonts),
                         [](const auto& AInfo) {
                           std::string n = fs::path(AInfo.param).stem().string();
                           // GoogleTest accepts letters, digits and underscores in a parameter
                           // name, so "DejaVuSerif-Bold" becomes "DejaVuSerifBold". The cast is
                           // needed because isalnum is undefined for negative char values.
                           std::erase_if(n, [](char c) { return !isalnum(static_cast<unsigned char>(c)); });
                           return n;
                         });

// ---- Generated fixtures

const std::vector<TPoint> kSquare = {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}};

// Takes a generated program through a file, the same route as the installed fonts. The result
// holds its own copy of the bytes and does not need the file afterwards.
std::unique_ptr<TLoaded> LoadFixture(const TBytes& AProgram) {
  testsupport::TempDir dir;
  // The string is built from an iterator pair, so the zero bytes of the font survive.
  testsupport::WriteFile(dir / "f.ttf", std::string(AProgram.begin(), AProgram.end()));
  auto loaded = std::make_unique<TLoaded>(dir / "f.ttf");
  return loaded;
}

// The scale is size times resolution / 72 / units per em. With 1000 units, size 10 at 72 gives
// 0.01, so the 100-unit side becomes 1.
TEST(TrueTypeFixtureTest, SquareAtTwoSizesScalesFromOneCachedOutline) {
  auto font = LoadFixture(Sfnt({SimpleGlyph({kSquare}), SimpleGlyph({kSquare})}));
  ASSERT_TRUE(font->Ok);
  const TkxGlyphDrawingData* small = font->Handler.GetOutlineForGlyphID(1, 10, 72, None);
  const TkxGlyphDrawingData* large = font->Handler.GetOutlineForGlyphID(1, 20, 72, None);
  ASSERT_TRUE(small && large);
  // Two sizes have to be two objects, since a caller may hold both at once.
  ASSERT_NE(small, large);
  // ClosePath, three lines, the closing line, ClosePath, AddShape.
  ASSERT_EQ(small->Count(), 7u);
  // Index 0 is the leading ClosePath, so the first segment is at 1. Its arguments are start x,
  // start y, end x, end y.
  EXPECT_EQ(small->Get(1)->Command, otLineTo);
  EXPECT_DOUBLE_EQ(small->Get(1)->Arguments[3], -1.0);  // (0, 100) at size 10: y down
  EXPECT_DOUBLE_EQ(large->Get(1)->Arguments[3], -2.0);
  EXPECT_EQ(small->Get(6)->Command, otAddShape);
  EXPECT_EQ(font->Handler.GetOutlineForGlyphID(1, 10, 72, None), small);  // made once per scale
  // Size 10 at 144 has the same scale as size 20 at 72, 0.02, and so gives the same -2.
  EXPECT_DOUBLE_EQ(font->Handler.GetOutlineForGlyphID(1, 10, 144, None)->Get(1)->Arguments[3], -2.0);
}

TEST(TrueTypeFixtureTest, QuadraticSegmentsBecomeExactCubics) {
  // on (0,0), off (100,200), on (200,0): c1 = P0 + 2/3 (Q - P0), c2 = P2 + 2/3 (Q - P2).
  auto font = LoadFixture(Sfnt({SimpleGlyph({{{0, 0, true}, {100, 200, false}, {200, 0, true}}})}));
  ASSERT_TRUE(font->Ok);
  const TkxGlyphDrawingData* g = font->Handler.GetUnitOutlineForGlyphIndex(0);
  ASSERT_TRUE(g);
  const TkxGlyphDrawingInstruction* c = g->Get(1);
  ASSERT_EQ(c->Command, otCurveTo);
  // Start, two control points, end, with y negated. For x, c1 = 0 + 2/3 * 100 = 66.67 and c2 = 200
  // + 2/3 * (100 - 200) = 133.33; both y values are 2/3 * 200 = 133.33.
  const double expected[8] = {0, 0, 200.0 / 3, -400.0 / 3, 200 - 200.0 / 3, -400.0 / 3, 200, 0};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(c->Arguments[i], expected[i], 1e-9) << i;
}

TEST(TrueTypeFixtureTest, CompositesKeepOffsetsAndTurnTheRightWay) {
  // Component flags that tell how many matrix values follow: one for a common scale, four for a
  // full matrix. The values are 2.14 fixed point, so 0x4000 is 1 and 0x2000 is 0.5.
  const uint16_t oneScale = 0x0008, twoByTwo = 0x0080;
  auto font = LoadFixture(Sfnt({
      SimpleGlyph({kSquare}),
      CompositeGlyph({{0, -5, 0, 0, {}}}),                           // moved 5 units left
      CompositeGlyph({{0, 300, 0, oneScale, {0x2000}}}),         // half size, offset kept
      CompositeGlyph({{0, 0, 0, twoByTwo, {0, 0x4000, -0x4000, 0}}}),  // turned a quarter left
      CompositeGlyph({{4, 0, 0, 0, {}}}),                            // refers to itself
      CompositeGlyph({{2, 10, 20, 0, {}}}),                          // nested composite
  }));
  ASSERT_TRUE(font->Ok);
  // End point of a segment, with y turned up again so that the expectations read in font
  // coordinates. A missing outline is reported and gives (0, 0); a fatal assertion is not possible
  // in a lambda that returns a value.
  auto firstPoint = [&](int32_t AGlyph, int ASegment) {
    const TkxGlyphDrawingData* g = font->Handler.GetUnitOutlineForGlyphIndex(AGlyph);
    EXPECT_TRUE(g);
    const auto* i = g ? g->Get(static_cast<size_t>(ASegment)) : nullptr;
    return i ? std::pair<double, double>{i->Arguments[2], -i->Arguments[3]} : std::pair<double, double>{};
  };
  EXPECT_EQ(firstPoint(1, 1), (std::pair<double, double>{-5, 100}));
  // The square's first line ends at (0, 100). Halved it is (0, 50), and the offset is added after
  // scaling: (300, 50). An offset scaled as well would give 150.
  EXPECT_EQ(firstPoint(2, 1), (std::pair<double, double>{300, 50}));
  // (0, 100) turned a quarter left: x' = a x + c y = -100, y' = b x + d y = 0.
  EXPECT_EQ(firstPoint(3, 1), (std::pair<double, double>{-100, 0}));
  // A cycle has to end in no outline, not in endless recursion.
  EXPECT_EQ(font->Handler.GetUnitOutlineForGlyphIndex(4), nullptr);
  // Glyph 2 puts the point at (300, 50), and the outer offset (10, 20) moves it to (310, 70).
  EXPECT_EQ(firstPoint(5, 1), (std::pair<double, double>{310, 70}));
}

TEST(TrueTypeFixtureTest, CharacterMapsByEncoding) {
  // A segment ending at 0xFFFF that maps real characters, and a symbol font's F0xx codes.
  auto font = LoadFixture(Sfnt({SimpleGlyph({kSquare}), SimpleGlyph({kSquare}), SimpleGlyph({kSquare})},
                               Cmap4({{0xF041, 0xF041, static_cast<int16_t>(1 - 0xF041)},
                                      {0xFFF0, 0xFFFF, static_cast<int16_t>(2 - 0xFFF0)}})));
  ASSERT_TRUE(font->Ok);
  TkxTTFHandler& h = font->Handler;
  // Format 4 adds the delta modulo 65536. The delta 2 - 0xFFF0 is stored as 18, and 0xFFF0 + 18 =
  // 65538, which wraps to glyph 2.
  EXPECT_EQ(h.GetGlyphID(0xFFF0, Microsoft_Unicode_BMPonly), 2);
  EXPECT_EQ(h.GetGlyphID(0xFFF0, None), 2);  // None: the first record's encoding
  EXPECT_EQ(h.GetGlyphID(0xFFF1, None), 0);  // glyph 3 is past the glyph count
  // The font maps 0xF041, not 0x41. Under a Unicode encoding the lookup must not try the F0xx
  // range on its own.
  EXPECT_EQ(h.GetGlyphID(0x41, Microsoft_Unicode_BMPonly), 0);
  EXPECT_EQ(h.GetGlyphID(0x41, Microsoft_Symbol), 0);  // no (3, 0) record
  // An unmapped code gives no outline at all, not the outline of glyph 0.
  EXPECT_EQ(h.GetOutlineForCharCode(0x41, 10, 72, None), nullptr);
  EXPECT_NE(h.GetOutlineForCharCode(0xF041, 10, 72, None), nullptr);
  EXPECT_EQ(h.GetSupportedEncodings(), std::vector<TkxFontEncoding>{Microsoft_Unicode_BMPonly});
  const auto properties = h.GetAllProperties();
  // A missing table shows up as "0" in the property list; the key is still present.
  EXPECT_EQ(properties.at("VerticalAscent"), "0");  // no vhea
  EXPECT_EQ(properties.at("SupportedEncodings"), "Microsoft_Unicode_BMPonly");
  EXPECT_EQ(properties.at("UnitsPerEm"), "1000");
}

// A valid header is not enough. The second program announces one table with an unknown tag and
// must be refused, as must an empty stream.
TEST(TrueTypeFixtureTest, RecognitionNeedsAKeyTable) {
  for (const auto& [program, accepted] :
       std::vector<std::pair<TBytes, bool>>{{Sfnt({SimpleGlyph({kSquare})}), true},
                                            {TBytes{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 'x', 'y', 'z', 'w', 0, 0,
                                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                             false},
                                            {TBytes{}, false}}) {
    auto stream = MemoryOf(program);
    TkxTTFHandler h;
    EXPECT_EQ(h.Check(stream.get()), accepted);
    // The position is restored after acceptance and after refusal, so another reader can try the
    // same stream from its start.
    EXPECT_EQ(stream->GetPosition(), 0);
  }
}

}  // namespace
