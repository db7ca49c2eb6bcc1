// The font engine's building blocks: the reader registry, the byte readers, the outline
// list and its fill-path rule, CFF DICT and INDEX decoding, the predefined CFF data
// against fontTools, the charstring interpreter's rules and bounds, the cache key.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/fonts/CFFHandler.h"
#include "engine/fonts/CFFStandardData.h"
#include "engine/fonts/FontByteReaders.h"
#include "engine/fonts/FontEngine.h"
#include "engine/fonts/TTFHandler.h"
#include "engine/fonts/Type1Glyphs.h"
#include "engine/objects/kxMethods.h"
#include "engine/objects/kxStream.h"
#include "tests/engine/fonts/FontEngineFixtures.h"
#include "tests/engine/fonts/FontEngineTestSupport.h"

using namespace fonttest;

namespace {

// The registry is shared by the engines. Creating a second engine must not register the readers
// again, which would make the list longer than four.
TEST(FontEngineRegistryTest, OneRegistryOfFourReadersInOrder) {
  TkxFontEngine first, second;
  ASSERT_NE(FontClassRegistry, nullptr);
  EXPECT_EQ(FontClassRegistry->GetFontClassList().size(), 4u);
  auto garbage = MemoryOf({'n', 'o', ' ', 'f', 'o', 'n', 't'});
  EXPECT_EQ(first.CreateFontFromStream(garbage.get()), nullptr);
  // A stream that no reader accepts must not leave a handler behind in the engine.
  EXPECT_EQ(first.GetHandlerCount(), 0u);
  auto sfnt = MemoryOf(Sfnt({SimpleGlyph({{{0, 0, true}, {0, 10, true}, {10, 0, true}}})}));
  TkxBaseFontHandler* h = first.CreateFontFromStream(sfnt.get());
  ASSERT_NE(h, nullptr);
  EXPECT_NE(dynamic_cast<TkxTTFHandler*>(h), nullptr);
  EXPECT_EQ(first.GetHandlerCount(), 1u);
  // The engine owns its handlers, so h must not be used after this call.
  first.FreeFontHandlers();
  EXPECT_EQ(first.GetHandlerCount(), 0u);
}

// Two programs share a handler when their bytes and tag agree. The key is the hash in decimal
// followed directly by the tag.
TEST(FontEngineRegistryTest, CacheKeyIsTheProgramHashAndTag) {
  auto program = MemoryOf({1, 2, 3, 4, 5});
  // A position in the middle shows that the key covers the whole program, not the rest of the
  // stream, and that the position is put back afterwards.
  program->SetPosition(3);
  rtl::TMemoryStream copy;
  copy.Write("\1\2\3\4\5", 5);
  pdcore::TkxMemoryStream window(&copy, 0, 0, false, false);
  // The expected hash is worked out over a separate copy of the same five bytes, with the seed the
  // key has to use.
  const uint32_t hash = pdcore::GetHash(&window, 0x9747B28C);
  EXPECT_EQ(FontHandlerCacheKey(program.get(), "F1"), std::to_string(hash) + "F1");
  EXPECT_EQ(program->GetPosition(), 3);
}

TEST(FontByteReaderTest, ByteArrayReads) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  TkxByteArrayReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.ReadOffset(0), 0u);
  // The bytes are joined with the highest first: 1 * 65536 + 2 * 256 + 3 = 66051. A width of 0
  // gives 0 and consumes nothing, so this read still starts at the first byte.
  EXPECT_EQ(r.ReadOffset(3), 66051u);
  EXPECT_EQ(r.Read(), -1);
  EXPECT_EQ(r.GetFilePointer(), 3);
  // Past the end both byte reads give -1, and -1 * 256 + -1 = -257. The result is negative instead
  // of an exception, so a caller can tell it from a real value.
  EXPECT_EQ(r.ReadUnsignedShort(), -257);
  TkxBytes buffer(10);
  r.Seek(1);
  EXPECT_EQ(r.Read(buffer, 0, 10), 2);  // only the bytes that exist
  // CR LF counts as one line end and a lone CR as another. After the lone CR the reader has to
  // look at the next byte without consuming it, or the x would be lost.
  const std::string text = "ab\r\ncd\rx";
  TkxByteArrayReader lines(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(lines.ReadLine(), "ab");
  EXPECT_EQ(lines.ReadLine(), "cd");
  EXPECT_EQ(lines.GetFilePointer(), 7);  // on the x
  EXPECT_EQ(lines.ReadLine(), "x");
  // The end of the data also reads as an empty line, so the text alone does not tell the two
  // apart.
  EXPECT_EQ(lines.ReadLine(), "");
}

TEST(FontByteReaderTest, StreamReads) {
  auto stream = MemoryOf({0xAC, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  TkxBinaryReader r(stream.get());
  // Seven bits per byte, lowest group first: 0x2C + (2 << 7) = 44 + 256 = 300.
  EXPECT_EQ(r.Read7BitEncodedInt(), 300);
  // Five bytes are the most a 32-bit value needs. All five here say that another follows, so the
  // number is malformed.
  EXPECT_THROW(r.Read7BitEncodedInt(), EStreamError);
  auto three = MemoryOf({1, 2, 3});
  TkxBinaryReader t(three.get());
  // Three bytes are too few for four: the result is 0 and the position does not move.
  EXPECT_EQ(t.ReadCardinal(), 0u);
  EXPECT_EQ(three->GetPosition(), 0);
  three->SetPosition(3);
  // At the end a byte reads as 0, the same as a stored zero, so IsEOF is needed to tell them
  // apart. ReadSmallInt throws instead.
  EXPECT_EQ(t.ReadByte(), 0);
  EXPECT_TRUE(t.IsEOF());
  EXPECT_THROW(t.ReadSmallInt(), rtl::EReadError);
  EXPECT_THROW(TkxBinaryReader(nullptr), EArgumentNilException);
  rtl::TMemoryStream out;
  TkxBinaryWriter w(&out);
  w.Write7BitEncodedInt(300);
  w.Write(std::string("hi"));
  // 0xD800 is one half of a surrogate pair and cannot be encoded by itself.
  EXPECT_THROW(w.Write(char16_t{0xD800}), EArgumentException);
  out.SetPosition(0);
  TkxBinaryReader back(&out);
  EXPECT_EQ(back.Read7BitEncodedInt(), 300);
  EXPECT_EQ(back.ReadString(), "hi");
}

// Writes the path calls as a short string. For a curve just the end point is kept, so the expected
// strings check order and end points, not control points.
struct TRecorder : TkxGlyphPathSink {
  std::ostringstream Out;
  void MoveTo(double x, double y) override { Out << "M" << x << "," << y; }
  void LineTo(double x, double y) override { Out << "L" << x << "," << y; }
  void CurveTo(double, double, double, double, double x, double y) override { Out << "C" << x << "," << y; }
  void ClosePath() override { Out << "Z"; }
};

TEST(GlyphDrawingDataTest, AddCopiesAndTheFillRuleAppliesTransforms) {
  auto source = std::make_unique<TkxGlyphDrawingData>();
  source->Transform(1, 0, 0, 1, 10, 20);
  source->LineTo(0, 0, 5, 0);
  source->AddShape();
  TkxGlyphDrawingData copy;
  copy.Add(*source);
  // The source is destroyed before the copy is read, so a copy that still pointed into it would
  // fail here.
  source.reset();
  ASSERT_EQ(copy.Count(), 3u);
  TRecorder sink;
  DecomposeGlyph(copy, sink);
  // The offset (10, 20) is applied to both ends of the line, (0, 0) and (5, 0). The move comes
  // from the line's start point; no move was added to the list.
  EXPECT_EQ(sink.Out.str(), "M10,20L15,20Z");
  // Without otAddShape the single sub-outline is the path; instructions after the last
  // effective otAddShape are not drawn.
  TkxGlyphDrawingData tail;
  tail.LineTo(0, 0, 1, 0);
  tail.AddShape();
  tail.LineTo(5, 5, 6, 5);
  TRecorder sink2;
  DecomposeGlyph(tail, sink2);
  EXPECT_EQ(sink2.Out.str(), "M0,0L1,0Z");
}

struct TDictCase {
  std::vector<uint8_t> Bytes;
  double Operand;
  const char* Operator;
};

TEST(CFFStructureTest, DictEntries) {
  // Operand bytes, then the operator. Worked values: 0x8B is 139 - 139 = 0; 0x1C takes two signed
  // bytes, 0xFF38 = -200; FA FF is (250 - 247) * 256 + 255 + 108 = 1131; FE FF is -(254 - 251) *
  // 256 - 255 - 108 = -1131. After 0x1E come decimal half bytes: 1, C for "E-", 3, F for the end.
  // 0x0C starts a two-byte operator, and an unknown pair gets an empty name.
  const TDictCase cases[] = {
      {{0x8B, 0x00}, 0, "version"},          {{0x1C, 0xFF, 0x38, 0x11}, -200, "Charstrings"},
      {{0xF7, 0x00, 0x00}, 108, "version"},  {{0xFB, 0x00, 0x00}, -108, "version"},
      {{0xFE, 0xFF, 0x00}, -1131, "version"}, {{0xFA, 0xFF, 0x00}, 1131, "version"},
      {{0x1E, 0x1C, 0x3F, 0x0C, 0x07}, 0.001, "FontMatrix"}, {{0x8B, 0x0C, 0x11}, 0, "LanguageGroup"},
      {{0x8B, 0x0C, 0x0F}, 0, ""}};
  for (const TDictCase& c : cases) {
    TkxByteArrayReader r(c.Bytes.data(), c.Bytes.size());
    const TkxCFFData dict = TkxCFFHeaderAndIndexReader::ReadDictData(r);
    ASSERT_EQ(dict.FDictEntries.size(), 1u);
    EXPECT_NEAR(dict.FDictEntries[0].GetNumber(0), c.Operand, 1e-12);
    EXPECT_EQ(dict.FDictEntries[0].FOperators.GetCommandName(), c.Operator);
  }
  // The same operator twice, with operands 1 and 2: the later entry wins.
  const std::vector<uint8_t> twice = {0x8C, 0x00, 0x8D, 0x00};
  TkxByteArrayReader r(twice.data(), twice.size());
  EXPECT_EQ(TkxCFFHeaderAndIndexReader::ReadDictData(r).GetEntry("version")->GetNumber(0), 2);
  const std::vector<uint8_t> empty = {0, 0, 9};
  TkxByteArrayReader e(empty.data(), empty.size());
  EXPECT_EQ(TkxCFFHeaderAndIndexReader::ReadIndexData(e).Fcount, 0);
  // An empty INDEX is just its two-byte count. Reading an offset size as well would swallow the 9,
  // which belongs to whatever follows.
  EXPECT_EQ(e.GetFilePointer(), 2);
  // Offsets out of order leave their objects absent instead of pointing outside the data.
  // (Object 1 would start a byte before the data.)
  const std::vector<uint8_t> disordered = {0, 2, 1, 2, 1, 4, 'a', 'b'};
  TkxByteArrayReader d(disordered.data(), disordered.size());
  const TkxCFFIndex index = TkxCFFHeaderAndIndexReader::ReadIndexData(d);
  // GetBytes1 returns an empty result for an absent object, while GetBytes throws.
  EXPECT_TRUE(index.GetBytes1(0).empty());
  EXPECT_TRUE(index.GetBytes1(1).empty());
  EXPECT_THROW(index.GetBytes(1), EArgumentOutOfRangeException);
  // A count of 5 needs six offsets, but two bytes remain. Here the INDEX as a whole is refused.
  const std::vector<uint8_t> pastEnd = {0, 5, 1, 1, 2};
  TkxByteArrayReader p(pastEnd.data(), pastEnd.size());
  EXPECT_THROW(TkxCFFHeaderAndIndexReader::ReadIndexData(p), EArgumentOutOfRangeException);
  EXPECT_EQ(TkxCFFEncoding::Standard().GetSID(65), 34);
  // A code outside 0 to 255 gives -1, not a read past the table.
  EXPECT_EQ(TkxCFFEncoding::Standard().GetSID(300), -1);
  // The keys are octal codes written as decimal numbers: 101 in octal is 65, "A". A glyph without
  // a standard code, such as zcaron, has a negative key.
  EXPECT_EQ(StdCharcodeAdobeProperties().at(101), "A");
  EXPECT_EQ(StdCharcodeAdobeProperties().at(-80), "zcaron");
  EXPECT_EQ(StdCharcodeAdobeProperties().size(), 229u);
}

TEST(CFFStructureTest, PredefinedDataMatchFontTools) {
  PD_SKIP_WITHOUT_FONTTOOLS();
  auto names = [](const std::vector<uint16_t>& ASids) {
    // The charset arrays start at glyph 1, since glyph 0 is implied, so its name is put in front
    // to match the oracle's list.
    std::string out = ".notdef";
    for (uint16_t s : ASids) out += std::string(" ") + CFFStandardStrings[s];
    return out;
  };
  for (const std::string& line : OracleLines({"cffdata"})) {
    // The first word names the data set and the rest is compared as one string, so a line needs a
    // space after its first word.
    const std::string kind = line.substr(0, line.find(' ')), rest = line.substr(kind.size() + 1);
    if (kind == "strings") {
      std::string ours;
      for (const char* s : CFFStandardStrings) ours += (ours.empty() ? "" : " ") + std::string(s);
      EXPECT_EQ(ours, rest);
    } else if (kind == "expertcharset") {
      EXPECT_EQ(names(CFFExpertCharsetSIDs()), rest);
    } else if (kind == "expertsubset") {
      EXPECT_EQ(names(CFFExpertSubsetCharsetSIDs()), rest);
    } else if (kind == "standardencoding") {
      std::string ours;
      for (int c = 0; c < 256; ++c) {
        const std::string& n = StandardEncodingName(c);
        // Unassigned codes have an empty name here and .notdef in the oracle's list.
        ours += (c ? " " : "") + (n.empty() ? std::string(".notdef") : n);
      }
      EXPECT_EQ(ours, rest);
    }
  }
}

// ---- Charstrings

std::string RunType2(const TBytes& ACharstring, const std::vector<TBytes>& ALocal = {}) {
  TBytes index;
  // The subroutines go through the real INDEX writer and reader, even when the list is empty.
  PutIndex(index, ALocal);
  TkxByteArrayReader r(index.data(), index.size());
  // The context keeps a pointer to this INDEX, so it has to outlive the run. Each call replaces
  // the contents, and subroutines of an earlier call do not carry over.
  static TkxCFFIndex local;
  local = TkxCFFHeaderAndIndexReader::ReadIndexData(r);
  TkxCharstringContext context;
  context.IsCFF = true;
  context.LocalSubrs = &local;
  TkxType1Glyphs glyphs(context);
  TRecorder sink;
  glyphs.Run(ACharstring.data(), ACharstring.size(), sink);
  return sink.Out.str();
}


TEST(CharstringTest, Type2WidthsHintMasksAndFlex) {
  // A width in front of the first rmoveto is dropped; later ones take no width.
  EXPECT_EQ(RunType2(Join({Cs({500, 10, 20, 21}), Cs({5, 0, 5}), Cs({14})})), "M10,20L15,20L10,20Z");
  // hintmask after 3 stems skips one byte; the 0xFF byte would otherwise be a number.
  EXPECT_EQ(RunType2(Join({Cs({0, 10, 20, 10, 30, 10, 1}), TBytes{19, 0xFF}, Cs({0, 0, 21}), Cs({7, 0, 5}),
                           Cs({14})})),
            "M0,0L7,0L0,0Z");
  // hflex ends at the y where it started.
  EXPECT_EQ(RunType2(Join({Cs({0, 0, 21}), Cs({10, 10, 5, 10, 10, 10, 10, 1234}), Cs({14})})),
            "M0,0C30,5C60,0L0,0Z");
  // The 16.16 number FF FE 80 00 is -1.5.
  EXPECT_EQ(RunType2(Join({TBytes{255, 0xFF, 0xFE, 0x80, 0x00}, Cs({0, 21}), Cs({3, 0, 5}), Cs({14})})),
            "M-1.5,0L1.5,0L-1.5,0Z");
}

TEST(CharstringTest, BoundsEndAGlyphWithoutEndingTheFont) {
  // More operands than the 48 slots: the extra pushes are refused.
  TBytes many;
  // One-unit steps: 48 operands make 24 line segments. If the surplus were accepted, the path
  // would be longer than the reference built from exactly 48.
  for (int i = 0; i < 60; ++i) CsInt(many, 1);
  EXPECT_EQ(RunType2(Join({Cs({0, 0, 21}), many, TBytes{5}, Cs({14})})).size(),
            RunType2(Join({Cs({0, 0, 21}), TBytes(many.begin(), many.begin() + 48), TBytes{5}, Cs({14})})).size());
  // A subroutine that calls itself ends at the nesting bound.
  const TBytes self = Cs({-107, 10});
  EXPECT_THROW(RunType2(self, {self}), EStreamError);
  // A subroutine number outside the INDEX does nothing.
  EXPECT_EQ(RunType2(Join({Cs({5, 10}), Cs({14})}), {}), "");
}

TEST(CharstringTest, CFFFixtureThroughTheEngine) {
  // Glyph 1 draws through a local subroutine; glyph 2 recurses for ever.
  const TBytes square = Join({Cs({0, 0, 21}), Cs({-107, 10}), Cs({14})});
  // Three sides of the square. The fourth is the closing line added by endchar. The final 11
  // returns to the glyph, whose own endchar still has to run.
  const TBytes lines = Join({Cs({100, 0, 0, 100, -100, 0, 5}), TBytes{11}});
  const TBytes forever = Join({Cs({0, 0, 21}), Cs({-106, 10}), Cs({14})});
  // -106 + 107 = 1, so this is subroutine 1 calling itself.
  const TBytes loop = Cs({-106, 10});
  auto program = MemoryOf(Cff({Cs({14}), square, forever}, {lines, loop}));
  TkxFontEngine engine;
  TkxBaseFontHandler* h = engine.CreateFontFromStream(program.get());
  ASSERT_NE(h, nullptr);
  EXPECT_NE(dynamic_cast<TkxType1CFFHandler*>(h), nullptr);
  EXPECT_EQ(h->GetGlyphCount(), 3);
  EXPECT_EQ(h->GetUnitOutlineForGlyphIndex(1)->Count(), 6u);  // move, three lines, the closing line, close
  // The interpreter's exception stops at this glyph: the outline exists but has no instructions,
  // and the rest of the font stays usable.
  EXPECT_EQ(h->GetUnitOutlineForGlyphIndex(2)->Count(), 0u);   // failed: drawn empty
  // Glyph 1 is "space" in the ISOAdobe charset (SID 1); code 32 reaches it.
  EXPECT_EQ(h->GetOutlineForCharCode(32, 10, 72, None), h->GetOutlineForGlyphID(1, 10, 72, None));
  // Index 0 is the move, so 1 is the first side. Its end x is 100 units, and 100 * 10 / 1000 = 1.
  EXPECT_EQ(h->GetOutlineForGlyphName("space", 10, 72, None)->Get(1)->Arguments[2], 1.0);
  // The CID-keyed form of the same font goes to the CID-keyed reader.
  auto cid = MemoryOf(Cff({Cs({14}), square, forever}, {lines, loop}, true));
  TkxBaseFontHandler* c = engine.CreateFontFromStream(cid.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetGlyphCount(), 3);
  // The same six instructions as in the name-keyed font, so the local subroutine was found through
  // the CID-keyed structure too.
  EXPECT_EQ(c->GetOutlineForGlyphID(1, 10, 72, None)->Count(), 6u);
}

}  // namespace
