// The font processor against fontTools (run as a program) and FreeType (linked as an
// oracle): descriptor metrics, widths, text measures, outlines, collection faces.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/fonts/FontProcessor.h"
#include "platform/fonts/FontFace.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/fonts/FontTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace pdcore;
namespace fs = std::filesystem;
using namespace fonttest;

// Each test opens a font through TkxFontProcessor or fonts::TFontFace and checks the results
// against fixed values or against outside readers. Oracle starts a Python script, and
// OracleMetrics and OracleOutline parse the text it prints, while TFreeTypeFace asks FreeType
// directly. Outlines from both sides pass through Normalised before ExpectSameOutline compares
// them. A test first requires its font file and any outside program it runs, because everything
// after that reads them.
constexpr const char* cPython = "/usr/bin/python3";

// A nonzero exit is recorded as a failure, yet the output is still returned and parsed. The check
// is an EXPECT because an ASSERT returns without a value and so cannot be used in a function that
// returns a string.
std::string Oracle(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args{cPython, (testsupport::SourceDir() / "tests/engine/fonts/font_metrics_oracle.py").string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  const testsupport::ToolResult r = testsupport::RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return r.Output;
}

// "key=value key=value ..." of the oracle's first line, and its widths.
struct TOracleMetrics {
  std::map<std::string, std::string> Values;
  // Entry i belongs to code 32 + i. A negative entry marks a code that no charmap maps.
  std::vector<int> Widths;
  // A missing key throws from at() and a non-numeric value from stod, so a changed oracle format
  // ends the test with an exception instead of comparing with a made-up number.
  double Num(const std::string& AKey) const { return std::stod(Values.at(AKey)); }
};

TOracleMetrics OracleMetrics(const std::string& AFile, int AIndex) {
  TOracleMetrics m;
  std::istringstream in(Oracle({"metrics", AFile, std::to_string(AIndex)}));
  std::string word;
  while (in >> word) {
    // The bare word "widths" ends the key=value part. From there whole numbers are read until the
    // text ends or something else turns up, so this list has to come last in the output.
    if (word == "widths") {
      int w;
      while (in >> w) m.Widths.push_back(w);
      break;
    }
    // Words are split at their first '=', so a later one stays in the value. Since words end at
    // white space, no value can contain a space.
    const size_t eq = word.find('=');
    if (eq != std::string::npos) m.Values[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return m;
}

// In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4,
// where std::round would give 3 for the first.
double Round(double AValue) { return std::nearbyint(AValue); }

// FreeType's face values, opened on our own so that the processor is not its own oracle.
struct TFreeTypeFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  TFreeTypeFace(const std::string& AFile, int AIndex) {
    FT_Init_FreeType(&Library);
    // The result is not checked here. When the file cannot be opened Face stays null, which the
    // metrics test asserts against before it reads the face.
    FT_New_Face(Library, AFile.c_str(), AIndex, &Face);
  }
  ~TFreeTypeFace() {
    // The face goes before its library, because FT_Done_FreeType also destroys the faces still
    // open and a later FT_Done_Face would touch freed memory.
    if (Face) FT_Done_Face(Face);
    FT_Done_FreeType(Library);
  }
};

// Index picks the face inside the file: 0 for a file with a single font, another number for a
// later member of a collection.
struct TMetricsCase {
  std::string File;
  int Index;
};

class FontProcessorMetrics : public testing::TestWithParam<TMetricsCase> {};

TEST_P(FontProcessorMetrics, DescriptorValuesAndWidthsMatchFontToolsAndFreeType) {
  const TMetricsCase& c = GetParam();
  REQUIRE_FONT(c.File);
  PD_SKIP_WITHOUT_TOOL(cPython);
  constexpr int32_t size = 12;
  // Starting at -1 makes the check for 0 prove that the constructor wrote the result.
  int32_t error = -1;
  TkxFontProcessor processor(c.File, size, 96, 96, error);
  ASSERT_EQ(error, 0);
  // Face 0 is expected to be ready after construction from a path, so only another face needs
  // InitFace.
  if (c.Index != 0) ASSERT_EQ(processor.InitFace(c.Index), 0);
  const TOracleMetrics m = OracleMetrics(c.File, c.Index);
  const double upem = m.Num("upem");
  // Dividing font units by this gives thousandths of the em. With 2048 units per em it is 2.048,
  // and 1024 units become 500.
  const double em = upem / 1000;
  EXPECT_DOUBLE_EQ(processor.GetUnitsPerEm(), em);
  EXPECT_EQ(processor.GetAscent(), Round(m.Num("ascent") / em));
  EXPECT_EQ(processor.GetDescent(), Round(m.Num("descent") / em));
  EXPECT_EQ(processor.GetMaxWidth(), Round(m.Num("maxadvance") / em));
  // Leading stays in font units, unlike the values around it. The descent is negative, so
  // subtracting it adds its depth: 1900 - (-500) + 0 gives 2400.
  EXPECT_EQ(processor.GetLeading(), m.Num("ascent") - m.Num("descent") + m.Num("lineGap"));
  // The box keeps y pointing up: Top holds the smallest y and Bottom the largest.
  EXPECT_EQ(processor.GetGlobalBBox().Left, Round(m.Num("xmin") / em));
  EXPECT_EQ(processor.GetGlobalBBox().Top, Round(m.Num("ymin") / em));
  EXPECT_EQ(processor.GetGlobalBBox().Right, Round(m.Num("xmax") / em));
  EXPECT_EQ(processor.GetGlobalBBox().Bottom, Round(m.Num("ymax") / em));
  // 34 is 2 + 32, and a fixed-pitch face adds 1.
  EXPECT_EQ(processor.GetFlag(), m.Num("fixed") != 0 ? 35 : 34);
  // The oracle writes the spaces of a family name as underscores to keep it one word. They are
  // turned back before the comparison.
  EXPECT_EQ(processor.GetFamilyName(), [&] {
    std::string f = m.Values.at("family");
    for (char& ch : f) ch = ch == '_' ? ' ' : ch;
    return f;
  }());

  // Underline: the centre of the stem as FreeType places it (the post table's top less
  // half the thickness), in screen pixels at the size.
  TFreeTypeFace ft(c.File, c.Index);
  ASSERT_NE(ft.Face, nullptr);
  // Pixels per font unit: 12 points at 96 dpi are 16 pixels per em, so with 2048 units the factor
  // is 0.0078125.
  const double pixels = size * 96.0 / 72 / upem;
  // This compares the two oracles with each other, so the next check rests on a value both agree
  // on. Half the thickness is an integer division: 91 gives 45, not 45.5.
  EXPECT_EQ(ft.Face->underline_position,
            static_cast<int>(m.Num("underline")) - static_cast<int>(m.Num("thickness")) / 2);
  EXPECT_NEAR(processor.GetUnderscorePosition(), ft.Face->underline_position * pixels, 1e-9);
  EXPECT_NEAR(processor.GetUnderscoreSize(), m.Num("thickness") * pixels, 1e-9);
  EXPECT_EQ(processor.GetAscent(), Round(ft.Face->ascender / em));
  EXPECT_EQ(processor.GetDescent(), Round(ft.Face->descender / em));
  EXPECT_EQ(processor.GetFaceCount(), ft.Face->num_faces);

  // Widths of the codes 32 … 255: the first charmap that maps the code, else glyph 0.
  ASSERT_EQ(m.Widths.size(), 224u);
  // The list is indexed by the character code itself, while the oracle's list starts at code 32.
  // Both sizes are asserted first because the loop indexes without checks.
  const TkxPointsList& widths = processor.GetGlyphWidthList();
  ASSERT_EQ(widths.size(), 256u);
  EXPECT_EQ(processor.GetFirstCharCode(), 32);
  EXPECT_EQ(processor.GetLastCharCode(), 255);
  // Unmapped codes take the advance of glyph 0 in the width list, so the expected value falls back
  // to it for negative oracle widths.
  const double missing = processor.GetFace()->AdvanceWidth(0);
  for (int code = 32; code <= 255; ++code) {
    const int w = m.Widths[static_cast<size_t>(code - 32)];
    EXPECT_EQ(widths[static_cast<size_t>(code)], Round((w < 0 ? missing : w) / em)) << "code " << code;
  }
  // A text measures its advances exactly at the size.
  const int space = m.Widths[0], h = m.Widths['H' - 32];
  // Unlike the width list, text measuring counts an unmapped character as zero, hence the max for
  // a font without an H. With H 1500, space 600 and 2000 units per em, the width is (3000 + 600) *
  // 12 / 2000 = 21.6, without rounding each glyph.
  EXPECT_NEAR(processor.GetTextWidth(u"H H"), (2.0 * std::max(h, 0) + space) * size / upem, 1e-9);
}

// The collection case is the only one with a nonzero index, so it alone exercises the switch to
// another face through InitFace.
INSTANTIATE_TEST_SUITE_P(Fonts, FontProcessorMetrics,
                         testing::Values(TMetricsCase{cDejaVu, 0}, TMetricsCase{cDejaVuMono, 0},
                                         TMetricsCase{cLiberationSans, 0}, TMetricsCase{cLiberationSerif, 0},
                                         TMetricsCase{cNotoSans, 0}, TMetricsCase{cNotoArabic, 0},
                                         TMetricsCase{cNotoDevanagari, 0}, TMetricsCase{cNotoCjk, 1}));

TEST(FontProcessor, MeasuresEmptyAndUnmappedTextAsZero) {
  REQUIRE_FONT(cDejaVu);
  int32_t error = -1;
  TkxFontProcessor processor(cDejaVu, 10, 96, 96, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(processor.GetTextWidth(u""), 0);
  // The first character takes two UTF-16 units and the second takes one, so unmapped text of both
  // lengths is measured.
  EXPECT_EQ(processor.GetTextWidth(u"\U0010FFFD\uE123"), 0);
  EXPECT_EQ(processor.GetTextHeight(""), 0);
  EXPECT_GE(processor.GetTextHeight("A"), 10);  // synthesised without vertical metrics
  const TGlyphMetrics a = processor.GetCharSize('A');
  // 1401 * 10 / 2048 is about 6.84, so the tolerance admits the whole widths 6 and 7.
  EXPECT_NEAR(a.Width, 1401.0 * 10 / 2048, 1.0);  // hinted, rounded to whole pixels
  EXPECT_EQ(processor.GetCharSize(0x10FFFD).Width, 0);
  // Preset to a nonzero value, so that the 0 checked below must have been written by the failing
  // call.
  uint32_t glyph = 7;
  EXPECT_EQ(processor.SetCharmap(0x10FFFD, glyph), kxFontErrNoGlyph);
  EXPECT_EQ(glyph, 0u);
}

TEST(FontProcessor, StreamProcessorLoadsDetailsOnlyOnInitFace) {
  REQUIRE_FONT(cDejaVuMono);
  rtl::TMemoryStream stream;
  const std::vector<uint8_t> bytes = rtl::ReadFileBytes(cDejaVuMono);
  // Nothing rewinds the stream after this write, so loading must not depend on the caller having
  // set the position to the start.
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  int32_t error = -1;
  TkxFontProcessor processor(stream, 12, 72, 72, error);
  ASSERT_EQ(error, 0);
  // Zero metrics and an empty width list are the state before InitFace succeeds, which a caller
  // must not take for values of the font.
  EXPECT_EQ(processor.GetAscent(), 0);
  EXPECT_EQ(processor.GetFlag(), 0);
  EXPECT_TRUE(processor.GetGlyphWidthList().empty());
  // Outlines work before the details are read.
  TkxPointsList points;
  double aw = 0, ah = 0;
  bool evenOdd = false, reverse = false;
  EXPECT_EQ(processor.DecomposeOutlineGlyph('A', 0, "", 12, points, aw, ah, evenOdd, reverse, kxCharacterCode), 0);
  EXPECT_FALSE(points.empty());
  // The rejected indices come before the valid one on purpose: a failed InitFace must not keep a
  // later InitFace(0) from working.
  EXPECT_EQ(processor.InitFace(1), kxFontErrInvalidFace);  // one face only
  EXPECT_EQ(processor.InitFace(-1), kxFontErrInvalidFace);
  ASSERT_EQ(processor.InitFace(0), 0);
  EXPECT_EQ(processor.GetFlag(), 35);  // fixed pitch, serif, nonsymbolic
  EXPECT_GT(processor.GetAscent(), 0);
  EXPECT_EQ(processor.GetGlyphWidthList().size(), 256u);
  // A failing call after a good one must leave the font program available, which the next two
  // checks confirm by its presence and its size.
  EXPECT_EQ(processor.InitFace(1), kxFontErrInvalidFace);
  ASSERT_NE(processor.GetFontStream(), nullptr);
  EXPECT_EQ(processor.GetFontStream()->GetSize(), static_cast<int64_t>(bytes.size()));
}

TEST(FontProcessor, FontStreamOnlyForProgramsGivenAsBytes) {
  REQUIRE_FONT(cDejaVu);
  int32_t error = -1;
  TkxFontProcessor fromFile(cDejaVu, 12, 96, 96, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(fromFile.GetFontStream(), nullptr);

  // This font is given by name only. The processor finds the installed file itself and then holds
  // its bytes, so it has a stream where the one opened by path has none.
  TkxFont font;
  font.SetName("DejaVu Sans");
  TkxFontProcessor installed(font, error);
  ASSERT_EQ(error, 0);
  rtl::TMemoryStream* stream = installed.GetFontStream();
  ASSERT_NE(stream, nullptr);
  // A second call returns the same stream, not a new copy. Callers share it and nothing here frees
  // it, so its position is shared as well.
  EXPECT_EQ(installed.GetFontStream(), stream);
  EXPECT_EQ(stream->GetPosition(), 0);
  EXPECT_EQ(installed.GetPostscriptName(), "DejaVuSans");

  // Here error still holds 0 from the previous constructor, so the check also shows that failure
  // overwrites it. The processor remains callable and measures text as zero.
  TkxFontProcessor missing("/nonexistent/font.ttf", 12, 96, 96, error);
  EXPECT_EQ(error, kxFontErrInvalidFace);
  EXPECT_EQ(missing.GetTextWidth(u"abc"), 0);
}

// A face of a collection is the one fontconfig names, and its program is that face alone.
TEST(FontProcessor, CollectionFaceIsTheMatchedOneAndEmbedsAlone) {
  REQUIRE_FONT(cNotoCjk);
  PD_SKIP_WITHOUT_TOOL("fc-match");
  PD_SKIP_WITHOUT_TOOL(cPython);
  const testsupport::ToolResult match = testsupport::RunTool({"fc-match", "-f", "%{file}:%{index}", "Noto Sans CJK KR"});
  // The rest of the test holds only if this machine resolves the name to that file and face. The
  // format prints no line end, so the output can be compared whole.
  ASSERT_EQ(match.Output, cNotoCjk + ":1");
  TkxFont font;
  font.SetName("Noto Sans CJK KR");
  int32_t error = -1;
  TkxFontProcessor processor(font, error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(processor.GetFace(), nullptr);
  EXPECT_EQ(processor.GetFace()->FaceIndex(), 1);
  EXPECT_EQ(processor.GetFamilyName(), "Noto Sans CJK KR");
  EXPECT_TRUE(processor.GetFamilyFound());
  // The count is that of the whole collection, although the program extracted below contains one
  // face.
  EXPECT_EQ(processor.GetFaceCount(), 10);

  rtl::TMemoryStream* program = processor.GetFontStream();
  ASSERT_NE(program, nullptr);
  testsupport::TempDir dir;
  const fs::path file = dir / "face.otf";
  // The length is passed explicitly because font data contains zero bytes, at which a plain C
  // string would end.
  testsupport::WriteFile(file, std::string(reinterpret_cast<const char*>(program->GetMemory()),
                                           static_cast<size_t>(program->GetSize())));
  // "OTTO" opens a single OpenType font with CFF outlines, whereas a collection would begin with
  // "ttcf".
  EXPECT_EQ(testsupport::ReadFile(file).substr(0, 4), "OTTO");
  // Index 0, not 1: the extracted file has one face, whatever its place in the collection was.
  const std::string faces = Oracle({"faces", file.string(), "0"});
  EXPECT_NE(faces.find("family=Noto_Sans_CJK_KR"), std::string::npos) << faces;
  EXPECT_NE(faces.find("glyphs=" + std::to_string(processor.GetFace()->Metrics().NumGlyphs)), std::string::npos);
  // Table tags have four characters, so the space belongs to the tag.
  EXPECT_NE(faces.find("CFF "), std::string::npos);
}

// Records of one contour set, each contour without a closing line back to its start.
std::vector<std::vector<double>> Normalised(const std::vector<double>& ARecords) {
  std::vector<std::vector<double>> records;
  size_t contourStart = 0;
  // Drops a final line that ends exactly on the contour's starting point. For the records 1 0 0, 2
  // 10 0, 2 10 10, 2 0 0 the last one goes and three remain. A closing curve is kept since it
  // carries shape.
  auto closeContour = [&] {
    if (records.size() > contourStart + 1) {
      const std::vector<double>& last = records.back();
      const std::vector<double>& move = records[contourStart];
      if (last[0] == 2 && last[1] == move[1] && last[2] == move[2]) records.pop_back();
    }
  };
  for (size_t i = 0; i < ARecords.size();) {
    const int op = static_cast<int>(ARecords[i]);
    // Length of a record with its leading operation: a cubic (4) has three points and 7 values, a
    // quadratic (3) two points and 5, a move (1) or line (2) one point and 3.
    const size_t n = op == 4 ? 7 : op == 3 ? 5 : 3;
    // A move starts a new contour, so the previous one is closed first, while contourStart still
    // points to its own move.
    if (op == 1) {
      closeContour();
      contourStart = records.size();
    }
    records.emplace_back(ARecords.begin() + static_cast<std::ptrdiff_t>(i),
                         ARecords.begin() + static_cast<std::ptrdiff_t>(std::min(i + n, ARecords.size())));
    i += n;
  }
  // No move follows the last contour, so it has to be closed here.
  closeContour();
  return records;
}

std::vector<double> OracleOutline(const std::string& AFile, int AIndex, const std::string& AChar) {
  std::istringstream in(Oracle({"outline", AFile, std::to_string(AIndex), AChar}));
  std::vector<double> values;
  double v;
  while (in >> v) values.push_back(v);
  return values;
}

// The ASSERTs end this function only, and the calling test runs on after a mismatch. Operations
// must match exactly, and just the coordinates get the tolerance.
void ExpectSameOutline(const std::vector<double>& AGot, const std::vector<double>& AWant, double ATolerance) {
  const auto got = Normalised(AGot), want = Normalised(AWant);
  ASSERT_EQ(got.size(), want.size());
  for (size_t r = 0; r < got.size(); ++r) {
    ASSERT_EQ(got[r].size(), want[r].size()) << "record " << r;
    EXPECT_EQ(got[r][0], want[r][0]) << "record " << r;
    for (size_t k = 1; k < got[r].size(); ++k) EXPECT_NEAR(got[r][k], want[r][k], ATolerance) << "record " << r;
  }
}

struct TOutlineCase {
  std::string File;
  int Index;
  std::string Char;
};

class GlyphOutlines : public testing::TestWithParam<TOutlineCase> {};

// Unscaled outlines in the record format, TrueType (quadratic) and CFF (cubic) alike;
// FreeType halves implied points in integers, so they may differ by half a unit.
TEST_P(GlyphOutlines, RecordsMatchFontTools) {
  const TOutlineCase& c = GetParam();
  REQUIRE_FONT(c.File);
  PD_SKIP_WITHOUT_TOOL(cPython);
  auto face = fonts::TFontFace::Load(c.File, c.Index);
  // The cast through unsigned char keeps a byte above 127 from becoming a huge code point where
  // char is signed. One byte is one character here, so the cases must be ASCII.
  const uint32_t glyph = face->GlyphIndex(static_cast<char32_t>(static_cast<unsigned char>(c.Char[0])));
  fonts::TGlyphOutline outline;
  // Size 0 asks for font units, so the advance can be compared exactly with the face's own.
  ASSERT_EQ(face->GlyphOutline(glyph, 0, false, outline), 0);
  EXPECT_EQ(outline.AdvanceX, face->AdvanceWidth(glyph));
  ExpectSameOutline(outline.Records, OracleOutline(c.File, c.Index, c.Char), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphOutlines,
                         testing::Values(TOutlineCase{cDejaVu, 0, "O"}, TOutlineCase{cDejaVu, 0, "g"},
                                         TOutlineCase{cLiberationSerif, 0, "S"}, TOutlineCase{cNotoSans, 0, "&"},
                                         TOutlineCase{cNotoCjk, 1, "a"}));

// The public decomposition: points of the size asked (here one per font unit, where
// hinting moves nothing by more than a unit), y pointing down, pen added.
TEST(FontProcessor, DecomposedTextIsScaledFlippedAndAdvanced) {
  REQUIRE_FONT(cDejaVu);
  PD_SKIP_WITHOUT_TOOL(cPython);
  int32_t error = -1;
  TkxFontProcessor processor(cDejaVu, 2048, 96, 96, error);
  ASSERT_EQ(error, 0);
  std::vector<TkxPointsList> glyphs;
  std::vector<double> advances;
  // The points arrive by reference and are copied, so that the glyphs can be compared after the
  // call has returned.
  const TkxOnDrawChar collect = [&](const TkxPointsList& APoints, double AAdvance, double, bool, bool) {
    glyphs.push_back(APoints);
    advances.push_back(AAdvance);
  };
  // The pen goes in as the origin of the first glyph and comes back moved by the sum of the
  // advances.
  double penX = 100, penY = 50;
  EXPECT_EQ(processor.DecomposeOutlineGlyph(u"O g", 2048, penX, penY, collect), 0);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_TRUE(glyphs[1].empty());  // the space has no outline, only its advance
  EXPECT_EQ(advances[1], 651);
  EXPECT_EQ(penX, 100 + advances[0] + advances[1] + advances[2]);
  std::vector<double> want = OracleOutline(cDejaVu, 0, "g");
  // Brings the oracle's outline into the processor's coordinates, stepping over each operation and
  // then its points. The g starts after O and the space, so x gains 100 and both advances; y is
  // flipped around the pen, and 700 becomes 50 - 700 = -650.
  for (size_t i = 0; i < want.size();) {
    const int op = static_cast<int>(want[i++]);
    for (int p = 0; p < (op == 4 ? 3 : op == 3 ? 2 : 1); ++p, i += 2) {
      want[i] += 100 + advances[0] + advances[1];
      want[i + 1] = 50 - want[i + 1];
    }
  }
  // The tolerance adds up the unit that hinting may move a point and the half unit from implied
  // points.
  ExpectSameOutline(glyphs[2], want, 1.5);

  TkxPointsList points;
  double aw = 0, ah = 0;
  bool evenOdd = false, reverse = false;
  EXPECT_EQ(processor.DecomposeOutlineGlyph(0x10FFFD, 0, "", 12, points, aw, ah, evenOdd, reverse, kxCharacterCode),
            kxFontErrNoGlyph);
  // With kxGlyphName the name selects the glyph and the character code 0 is not used, as the
  // success for "A" below shows.
  EXPECT_EQ(processor.DecomposeOutlineGlyph(0, 0, "no.such.glyph", 12, points, aw, ah, evenOdd, reverse, kxGlyphName),
            kxFontErrNoGlyph);
  EXPECT_EQ(processor.DecomposeOutlineGlyph(0, 0, "A", 12, points, aw, ah, evenOdd, reverse, kxGlyphName), 0);
  EXPECT_FALSE(points.empty());
  int calls = 0;
  double x = 0, y = 0;
  EXPECT_EQ(processor.DecomposeOutlineGlyph(u"\U0010FFFD", 12, x, y, false,
                                            [&](const TkxPointsList&, double, double, bool, bool) { ++calls; },
                                            kxCharacterCode),
            kxFontErrNoGlyph);
  // An unmapped character is reported through the result alone, and the callback is not run with
  // an empty outline.
  EXPECT_EQ(calls, 0);
}

// With kerning, the V of "AV" moves left by the pair's kerning; the pen does not.
TEST(FontProcessor, KerningShiftsTheSecondGlyphOnly) {
  REQUIRE_FONT(cDejaVu);
  constexpr int32_t size = 100;
  TFreeTypeFace ft(cDejaVu, 0);
  // FreeType takes the size in 64ths of a point, and at 72 dpi a point is a pixel. Its kerning
  // thus comes out in 64ths of the unit that the decomposed points use.
  ASSERT_EQ(FT_Set_Char_Size(ft.Face, 0, size * 64, 72, 72), 0);
  FT_Vector kern{0, 0};
  ASSERT_EQ(FT_Get_Kerning(ft.Face, FT_Get_Char_Index(ft.Face, 'A'), FT_Get_Char_Index(ft.Face, 'V'),
                           FT_KERNING_DEFAULT, &kern),
            0);
  // Without a negative kerning for this pair, the comparison below could not show a shift.
  ASSERT_LT(kern.x, 0);
  auto decompose = [&](bool AKerning, std::vector<TkxPointsList>& AGlyphs) {
    int32_t error = -1;
    // A new processor for each run keeps state from the plain run out of the kerned one.
    TkxFontProcessor processor(cDejaVu, size, 96, 96, error);
    EXPECT_EQ(error, 0);
    double advances = 0;
    processor.DecomposeOutlineGlyph(
        u"AV", size, AKerning,
        [&](const TkxPointsList& APoints, double AAdvance, double, bool, bool) {
          AGlyphs.push_back(APoints);
          advances += AAdvance;
        },
        kxCharacterCode);
    return advances;
  };
  std::vector<TkxPointsList> plain, kerned;
  // Both decompositions run inside this check and fill the two lists, so it must stay ahead of the
  // checks on them. Equal sums show that kerning is not added to the advances.
  EXPECT_EQ(decompose(false, plain), decompose(true, kerned));
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(kerned.size(), 2u);
  EXPECT_EQ(plain[0], kerned[0]);
  ASSERT_EQ(plain[1].size(), kerned[1].size());
  // Index 0 holds the operation, 1 the x and 2 the y. A kerning of -512 would mean a shift of -8.
  EXPECT_EQ(kerned[1][1] - plain[1][1], kern.x / 64.0);  // the first x of the V
  EXPECT_EQ(kerned[1][2], plain[1][2]);
}

}  // namespace
