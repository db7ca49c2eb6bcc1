// Shaped runs against HarfBuzz's hb-shape run as a program on the same font file and
// text: glyph ids, advances and clusters, run by run in visual order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "engine/fonts/kxShaping.h"
#include "platform/fonts/TextItemizer.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/fonts/FontTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace pdcore;
namespace fs = std::filesystem;
using namespace fonttest;

// Text goes through TkxGlyphInfo::StringAnalyze, which calls back once for each run, and the calls
// are kept in order as TRun records with the run's place and the number of runs.
// ExpectRunsMatchHbShape splits the same text into items again, has hb-shape shape each item and
// compares glyph by glyph, with font units scaled to thousandths of an em. The other tests look at
// how clusters lead back to the text, at the fallback to other fonts and at text that no font can
// show.
struct TRun {
  std::u16string Text;
  int32_t Index = 0, Count = 0;
  bool Complex = false;
  TkxGlyphInfoList Glyphs;
};

std::vector<TRun> Shape(const std::u16string& AText, const std::string& AFontFile) {
  TkxFont font;
  font.SetFileName(AFontFile);
  std::vector<TRun> runs;
  TkxGlyphInfo::StringAnalyze(AText, font, [&](const std::u16string& AText, int32_t AIndex, int32_t ACount,
                                               bool AComplex, TkxGlyphInfoList& AGlyphs) {
    // The list is moved out through the reference, which saves a copy and leaves the sender
    // without its glyphs; it must not count on them after the callback.
    runs.push_back(TRun{AText, AIndex, ACount, AComplex, std::move(AGlyphs)});
  });
  return runs;
}

// Lengths are in font units. Cluster counts characters from the start of the item, not of the
// whole text.
struct THbGlyph {
  int Glyph, Cluster, XAdvance, XOffset, YOffset;
};

std::vector<THbGlyph> HbShape(const std::string& AFontFile, const std::u16string& AText, size_t AStart, size_t ALength,
                              bool ARightToLeft, uint32_t AScript) {
  // The tag is packed with its first letter in the top byte: 0x44657661 unpacks to Deva.
  const char script[5] = {char(AScript >> 24), char(AScript >> 16), char(AScript >> 8), char(AScript), 0};
  // The item alone is the text to shape, and what surrounds it is passed as context, because
  // Arabic letters, for one, take their form from their neighbours. Without glyph names the output
  // has numeric ids, which the pattern below relies on.
  std::vector<std::string> args{"hb-shape",
                                "--font-funcs=ot",
                                "--no-glyph-names",
                                "-O",
                                "json",
                                std::string("--direction=") + (ARightToLeft ? "rtl" : "ltr"),
                                std::string("--script=") + script,
                                "--text-before=" + rtl::WideToUtf8(AText.substr(0, AStart)),
                                "--text-after=" + rtl::WideToUtf8(AText.substr(AStart + ALength))};
  // These two mark the beginning and end of the text, so they are given only to an item that
  // touches that end of the whole string.
  if (AStart == 0) args.push_back("--bot");
  if (AStart + ALength == AText.size()) args.push_back("--eot");
  args.push_back(AFontFile);
  args.push_back(rtl::WideToUtf8(AText.substr(AStart, ALength)));
  const testsupport::ToolResult r = testsupport::RunTool(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::vector<THbGlyph> glyphs;
  // Output in any other form matches nothing, and the caller then sees it as a wrong number of
  // glyphs.
  static const std::regex entry(R"re(\{"g":(\d+),"cl":(\d+),"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":(-?\d+)\})re");
  // The captures are g, cl, dx, dy, ax and ay, but the struct has the advance before the offsets,
  // hence the order 1, 2, 5, 3, 4. The vertical advance is left out.
  for (auto it = std::sregex_iterator(r.Output.begin(), r.Output.end(), entry); it != std::sregex_iterator(); ++it)
    glyphs.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[5]), std::stoi((*it)[3]),
                      std::stoi((*it)[4])});
  return glyphs;
}

// Every run equals hb-shape's shaping of its item in the same font, with the text
// around it as context; runs come in the items' visual order.
void ExpectRunsMatchHbShape(const std::u16string& AText, const std::string& AFontFile, int AUnitsPerEm) {
  const std::vector<TRun> runs = Shape(AText, AFontFile);
  std::vector<fonts::TTextItem> items;
  std::vector<size_t> visual;
  fonts::ItemizeText(AText, items, visual);
  // Has to stop the check, not just record a failure, since the loop uses the run number as an
  // index into visual.
  ASSERT_EQ(runs.size(), items.size());
  // Outside the loop, because glyph positions count on from one run to the next.
  int32_t position = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    const TRun& run = runs[r];
    const fonts::TTextItem& item = items[visual[r]];
    EXPECT_EQ(run.Index, static_cast<int32_t>(r));
    EXPECT_EQ(run.Count, static_cast<int32_t>(runs.size()));
    EXPECT_EQ(run.Text, AText.substr(item.Start, item.Length));
    EXPECT_EQ(run.Complex, item.Complex);
    const auto want = HbShape(AFontFile, AText, item.Start, item.Length, item.RightToLeft(), item.Script);
    ASSERT_EQ(run.Glyphs.size(), want.size()) << "run " << r;
    for (size_t g = 0; g < want.size(); ++g) {
      const TkxGlyphInfo& got = run.Glyphs[g];
      EXPECT_EQ(got.GetID(), want[g].Glyph) << "run " << r << " glyph " << g;
      EXPECT_EQ(got.GetCluster(), want[g].Cluster) << "run " << r << " glyph " << g;
      // With 2048 units per em an advance of 1024 units is 500 thousandths.
      EXPECT_DOUBLE_EQ(got.GetAdvance(), want[g].XAdvance * 1000.0 / AUnitsPerEm);
      EXPECT_DOUBLE_EQ(got.GetXOffset(), want[g].XOffset * 1000.0 / AUnitsPerEm);
      EXPECT_DOUBLE_EQ(got.GetYOffset(), want[g].YOffset * 1000.0 / AUnitsPerEm);
      // Screen pixels of the font at 1000 points: round(units / em × 1000 × 96 / 72).
      EXPECT_EQ(got.GetAdvWidth(), std::nearbyint(want[g].XAdvance * 4000.0 / 3 / AUnitsPerEm));
      // The gap before the ink, the ink and the gap after it add up to the advance. The gaps can
      // be negative and the ink width is unsigned, so it is cast to keep the sum signed: -20 + 700
      // + 15 is 695.
      EXPECT_EQ(got.GetABCWidth().abcA + int32_t(got.GetABCWidth().abcB) + got.GetABCWidth().abcC, got.GetAdvWidth());
      EXPECT_EQ(got.GetPosition(), position++);
      EXPECT_EQ(got.GetFontFileName(), AFontFile);
    }
  }
}

struct TShapeCase {
  const char* Name;
  std::string FontFile;
  // Has to be the font file's own value, as the figures from hb-shape are scaled by it.
  int UnitsPerEm;
  const char* Utf8;
};

class ShapingVsHbShape : public testing::TestWithParam<TShapeCase> {};

TEST_P(ShapingVsHbShape, GlyphsAdvancesAndClustersMatch) {
  const TShapeCase& c = GetParam();
  REQUIRE_FONT(c.FontFile);
  PD_SKIP_WITHOUT_TOOL("hb-shape");
  ExpectRunsMatchHbShape(rtl::Utf8ToWide(c.Utf8), c.FontFile, c.UnitsPerEm);
}

// The last argument makes the case name part of the test name, so names may hold only letters,
// digits and underscores. MixedDirections puts Arabic, Hebrew, digits and brackets inside Latin
// text, so the order of the runs is not simply that of the text.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ShapingVsHbShape,
    testing::Values(
        TShapeCase{"Latin", cDejaVu, 2048, "office affine flow, AVA Wolf"},
        TShapeCase{"Arabic", cNotoArabic, 1000,
                   "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85"},
        TShapeCase{"Hebrew", cNotoHebrew, 1000,
                   "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"},
        TShapeCase{"Devanagari", cNotoDevanagari, 1000,
                   "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF "
                   "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80"},
        TShapeCase{"MixedDirections", cDejaVu, 2048,
                   "Hello \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 world \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123 "
                   "(\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D) end"}),
    [](const testing::TestParamInfo<TShapeCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(Shaping, LatinTextInItsOwnFontIsOneSimpleRun) {
  TkxFont font;
  // Set by name, where Shape sets a file, so the font has to be looked up first.
  font.SetName("DejaVu Sans");
  std::vector<TRun> runs;
  TkxGlyphInfo::StringAnalyze(u"Plain text", font, [&](const std::u16string& AText, int32_t AIndex, int32_t ACount,
                                                      bool AComplex, TkxGlyphInfoList& AGlyphs) {
    runs.push_back(TRun{AText, AIndex, ACount, AComplex, std::move(AGlyphs)});
  });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Index, 0);
  EXPECT_EQ(runs[0].Count, 1);
  EXPECT_FALSE(runs[0].Complex);
  // One glyph for each of the ten characters, the space included.
  ASSERT_EQ(runs[0].Glyphs.size(), 10u);
  for (const TkxGlyphInfo& g : runs[0].Glyphs) EXPECT_EQ(g.GetFontName(), "DejaVu Sans");
  // Nothing for an empty text or without a callback.
  int calls = 0;
  TkxGlyphInfo::StringAnalyze(u"", font, [&](auto&&...) { ++calls; });
  TkxGlyphInfo::StringAnalyze(u"abc", font, nullptr);
  EXPECT_EQ(calls, 0);
}

// A ligature's glyph covers its characters; the glyphs of a reordered syllable share
// the syllable; right-to-left glyphs count clusters down. Together the clusters cover
// the text once.
TEST(Shaping, ClustersMapGlyphsBackToTheirText) {
  REQUIRE_FONT(cDejaVu);
  REQUIRE_FONT(cNotoDevanagari);
  const std::vector<TRun> latin = Shape(u"office", cDejaVu);
  ASSERT_EQ(latin.size(), 1u);
  ASSERT_EQ(latin[0].Glyphs.size(), 4u);  // o, ffi, c, e
  // Six characters give four glyphs: the ligature starts at character 1 and takes three, so the c
  // after it is character 4.
  EXPECT_EQ(latin[0].Glyphs[1].GetCluster(), 1);
  EXPECT_EQ(latin[0].Glyphs[1].GetClusterLength(), 3);

  // ki: the vowel sign is drawn before the consonant, one cluster of two glyphs.
  const std::vector<TRun> deva = Shape(u"\u0915\u093F", cNotoDevanagari);
  ASSERT_EQ(deva.size(), 1u);
  ASSERT_EQ(deva[0].Glyphs.size(), 2u);
  for (const TkxGlyphInfo& g : deva[0].Glyphs) {
    EXPECT_EQ(g.GetCluster(), 0);
    EXPECT_EQ(g.GetClusterLength(), 2);
  }
  // Only the first glyph of a shared cluster is marked as its start, so counting the starts counts
  // the syllable once.
  EXPECT_TRUE(deva[0].Glyphs[0].GetClusterStart());
  EXPECT_FALSE(deva[0].Glyphs[1].GetClusterStart());

  const std::vector<TRun> hebrew = Shape(u"\u05E9\u05DC\u05D5\u05DD", cDejaVu);
  ASSERT_EQ(hebrew.size(), 1u);
  std::vector<int32_t> clusters;
  for (const TkxGlyphInfo& g : hebrew[0].Glyphs) clusters.push_back(g.GetCluster());
  // Glyphs are listed from left to right while the first letter stands at the right, so the first
  // glyph belongs to character 3.
  EXPECT_EQ(clusters, (std::vector<int32_t>{3, 2, 1, 0}));
}

// DejaVu Sans has no Devanagari: that run comes from an installed font that has it, and
// the run after it returns to the requested font.
TEST(Shaping, MissingGlyphsFallBackToAnInstalledFont) {
  REQUIRE_FONT(cNotoDevanagari);
  PD_SKIP_WITHOUT_TOOL("hb-shape");
  TkxFont font;
  font.SetName("DejaVu Sans");
  // The Devanagari word begins at index 4, the start given to HbShape below.
  const std::u16string text = u"abc \u0928\u092E\u0938\u094D\u0924\u0947 def";
  std::vector<TRun> runs;
  TkxGlyphInfo::StringAnalyze(text, font, [&](const std::u16string& AText, int32_t AIndex, int32_t ACount,
                                              bool AComplex, TkxGlyphInfoList& AGlyphs) {
    runs.push_back(TRun{AText, AIndex, ACount, AComplex, std::move(AGlyphs)});
  });
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Glyphs.front().GetFontName(), "DejaVu Sans");
  EXPECT_EQ(runs[2].Glyphs.front().GetFontName(), "DejaVu Sans");
  EXPECT_EQ(runs[2].Glyphs.front().GetPosition(), int32_t(runs[0].Glyphs.size() + runs[1].Glyphs.size()));
  const TkxGlyphInfo& first = runs[1].Glyphs.front();
  EXPECT_NE(first.GetFontName(), "DejaVu Sans");
  EXPECT_TRUE(runs[1].Complex);
  for (const TkxGlyphInfo& g : runs[1].Glyphs) {
    // Glyph 0 is the missing glyph. A fallback font is of use only if it has the whole run, so one
    // font name has to hold for all its glyphs.
    EXPECT_NE(g.GetID(), 0);
    EXPECT_EQ(g.GetFontName(), first.GetFontName());
  }
  // HbShape passes a file name and no face index, so the comparison holds only for the first face
  // of the file.
  ASSERT_EQ(first.GetFaceIndex(), 0);
  // The value of a multi-character constant is up to the compiler; the common ones put the first
  // letter in the top byte, as HbShape expects.
  const auto want = HbShape(first.GetFontFileName(), text, 4, runs[1].Text.size(), false, 'Deva');
  ASSERT_EQ(want.size(), runs[1].Glyphs.size());
  // Only ids are compared, as the units per em of the font that was found are not known here.
  for (size_t g = 0; g < want.size(); ++g) EXPECT_EQ(runs[1].Glyphs[g].GetID(), want[g].Glyph);
}

// A character that no installed font has is shown with the missing glyph instead of
// dropping its run; a line break shows nothing.
TEST(Shaping, TextThatNoFontShowsIsKept) {
  REQUIRE_FONT(cDejaVu);
  // U+F0001 is a private use character and takes two UTF-16 units.
  const std::u16string text = u"ab\U000F0001cd\nef";
  const std::vector<TRun> runs = Shape(text, cDejaVu);
  std::u16string joined;
  bool missing = false;
  for (const TRun& run : runs) {
    joined += run.Text;
    for (const TkxGlyphInfo& g : run.Glyphs) missing = missing || g.GetID() == 0;
  }
  // Runs come in visual order, and joining them restores the text because it all runs left to
  // right.
  EXPECT_EQ(joined, text);
  EXPECT_TRUE(missing);
  // A cluster is an index into the text of its own run, so it can be used to check that no glyph
  // leads back to the line break.
  for (const TRun& run : runs)
    for (const TkxGlyphInfo& g : run.Glyphs)
      EXPECT_NE(run.Text.substr(size_t(g.GetCluster()), 1), u"\n");
}

TEST(Shaping, HelpersOfTheFallbackWalk) {
  // This call and the next differ only in the last argument, so the answer does not rest on the 0
  // among the glyph ids alone.
  EXPECT_TRUE(TkxGlyphInfo::ZeroGlyphs({3, 0, 5}, 2, 3));
  EXPECT_FALSE(TkxGlyphInfo::ZeroGlyphs({3, 0, 5}, 2, 1));
  EXPECT_FALSE(TkxGlyphInfo::ZeroGlyphs({}, -1, 0));
  TkxFont font;
  font.SetSize(1000);
  int32_t index = 0;
  // One step of the walk gives a font with the requested size and moves the index on by one. A
  // negative index, as below, means that the walk is over: the result is null and the index stays
  // as it is.
  auto next = TkxGlyphInfo::GetNextFont(font, index);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(next->GetSize(), 1000);
  EXPECT_FALSE(next->GetName().empty());
  index = -1;
  EXPECT_EQ(TkxGlyphInfo::GetNextFont(font, index), nullptr);
  EXPECT_EQ(index, -1);
}

}  // namespace
