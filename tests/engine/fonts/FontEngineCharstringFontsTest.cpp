// Type 1, CFF-flavoured OpenType, bare CFF and CID-keyed CFF programs: outlines against
// FreeType on every glyph, the three Type 1 forms against each other (t1utils makes PFA
// and PFB of the installed fonts), and glyph boxes against the URW AFM files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/fonts/CFFHandler.h"
#include "engine/fonts/CIDFontHandler.h"
#include "engine/fonts/TTFHandler.h"
#include "engine/fonts/Type1Handler.h"
#include "tests/engine/fonts/FontEngineTestSupport.h"

using namespace fonttest;

namespace {

// FreeType rounds charstring coordinates to whole units when it does not scale.
constexpr double kCharstringTolerance = 1.0;

const std::vector<std::string> kUrwFonts = {"NimbusSans-Regular", "NimbusRoman-BoldItalic", "NimbusMonoPS-Regular",
                                            "URWBookman-Light",   "C059-Roman",             "P052-Italic",
                                            "StandardSymbolsPS",  "Z003-MediumItalic"};

struct TProgram {
  std::vector<uint8_t> Bytes;
  std::unique_ptr<rtl::TMemoryStream> Stream;
  TkxFontEngine Engine;
  TkxBaseFontHandler* Handler = nullptr;
  explicit TProgram(std::vector<uint8_t> ABytes) : Bytes(std::move(ABytes)), Stream(MemoryOf(Bytes)) {
    Handler = Engine.CreateFontFromStream(Stream.get());
  }
};

class UrwFontTest : public ::testing::TestWithParam<std::string> {};
class UrwFormsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(UrwFontTest, Type1OutlinesMatchFreeType) {
  const fs::path path = kUrwType1Dir / (GetParam() + ".t1");
  PD_SKIP_WITHOUT_FILE(path);
  TProgram font(ReadBytes(path));
  ASSERT_NE(font.Handler, nullptr);
  ASSERT_EQ(font.Handler->GetFontType(), ftType1);
  auto* t1 = static_cast<TkxType1PFBHandler*>(font.Handler);
  const int compared = CompareWithFreeType(
      font.Bytes, kCharstringTolerance,
      [&](FT_Face AFace, unsigned g) { return EngineGlyph(*t1, AFace, g); }, GetParam());
  EXPECT_EQ(compared, t1->GetGlyphCount());
}

TEST_P(UrwFontTest, OpenTypeAndBareCFFOutlinesMatchFreeType) {
  PD_SKIP_WITHOUT_FONTTOOLS();
  const fs::path path = kUrwOpenTypeDir / (GetParam() + ".otf");
  PD_SKIP_WITHOUT_FILE(path);
  TProgram otf(ReadBytes(path));
  ASSERT_NE(otf.Handler, nullptr);
  EXPECT_EQ(otf.Handler->GetFontType(), ftOpenType);
  CompareWithFreeType(
      otf.Bytes, kCharstringTolerance, [&](FT_Face, unsigned g) { return otf.Handler->GetUnitOutlineForGlyphIndex(g); },
      GetParam() + ".otf");
  testsupport::TempDir dir;
  OracleLines({"cff", path.string(), (dir / "f.cff").string()});
  TProgram cff(ReadBytes(dir / "f.cff"));
  ASSERT_NE(cff.Handler, nullptr);
  ASSERT_NE(dynamic_cast<TkxType1CFFHandler*>(cff.Handler), nullptr);
  const int compared = CompareWithFreeType(
      cff.Bytes, kCharstringTolerance, [&](FT_Face, unsigned g) { return cff.Handler->GetUnitOutlineForGlyphIndex(g); },
      GetParam() + ".cff");
  EXPECT_EQ(compared, cff.Handler->GetGlyphCount());
}

TEST(Type1EncodingTest, StandardEncodingCodesReachTheirGlyphs) {
  const fs::path path = kUrwType1Dir / "NimbusSans-Regular.t1";
  PD_SKIP_WITHOUT_FILE(path);
  TProgram font(ReadBytes(path));
  auto* h = dynamic_cast<TkxType1PFBHandler*>(font.Handler);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Units_per_em(), 1000);
  EXPECT_EQ(h->Encoding(), "StandardEncoding");
  EXPECT_EQ(h->GetGlyphName(65), "A");
  EXPECT_EQ(h->GetGlyphName(32), "space");
  EXPECT_EQ(h->GetGlyphName(168), "currency");
  EXPECT_EQ(h->GetGlyphName(128), "");  // no StandardEncoding name
  EXPECT_EQ(h->GetOutlineForCharCode(65, 12, 72, None), h->GetOutlineForGlyphName("A", 12, 72, None));
  EXPECT_EQ(h->GetGlyphIdNameDict().at(65), "A");
  EXPECT_EQ(h->GetGlyphID("A"), "65");
  EXPECT_EQ(h->FontName(), "/NimbusSans-Regular");
  EXPECT_EQ(h->GetOutlineForGlyphName("", 12, 72, None), nullptr);
  EXPECT_EQ(h->GetOutlineForGlyphName("no-such-glyph", 12, 72, None)->Count(), 0u);
}

// The charstrings and subroutines of a Type 1 handler, for comparing forms.
std::string Charstrings(const TkxType1PFBHandler& AFont) {
  std::string out;
  for (const std::string& name : AFont.GetGlyphNames()) {
    const TkxBytes* cs = AFont.GetCharString(name);
    out += name + ":" + std::string(cs->begin(), cs->end()) + "\n";
  }
  for (const TkxBytes& s : AFont.GetSubrs()) out += std::string(s.begin(), s.end()) + "\n";
  return out;
}

TEST_P(UrwFormsTest, PfaPfbAndEmbeddedFormsGiveIdenticalCharstrings) {
  PD_SKIP_WITHOUT_TOOL("t1binary");
  PD_SKIP_WITHOUT_TOOL("t1ascii");
  const fs::path path = kUrwType1Dir / (GetParam() + ".t1");
  PD_SKIP_WITHOUT_FILE(path);
  testsupport::TempDir dir;
  // PFA from the embedded form, PFB from the PFA (t1binary reads hexadecimal sections).
  ASSERT_EQ(testsupport::RunTool({"t1ascii", path.string(), (dir / "f.pfa").string()}).ExitCode, 0);
  ASSERT_EQ(testsupport::RunTool({"t1binary", (dir / "f.pfa").string(), (dir / "f.pfb").string()}).ExitCode, 0);
  TProgram embedded(ReadBytes(path)), pfb(ReadBytes(dir / "f.pfb")), pfa(ReadBytes(dir / "f.pfa"));
  ASSERT_TRUE(embedded.Handler && pfb.Handler && pfa.Handler);
  const auto& e = static_cast<TkxType1PFBHandler&>(*embedded.Handler);
  EXPECT_GT(e.GetGlyphNames().size(), 100u);
  EXPECT_EQ(Charstrings(static_cast<TkxType1PFBHandler&>(*pfb.Handler)), Charstrings(e));
  EXPECT_EQ(Charstrings(static_cast<TkxType1PFBHandler&>(*pfa.Handler)), Charstrings(e));
}

TEST_P(UrwFontTest, GlyphBoxesMatchTheAfmFiles) {
  const fs::path t1 = kUrwType1Dir / (GetParam() + ".t1"), afm = kUrwType1Dir / (GetParam() + ".afm");
  PD_SKIP_WITHOUT_FILE(t1);
  PD_SKIP_WITHOUT_FILE(afm);
  TProgram font(ReadBytes(t1));
  auto* h = static_cast<TkxType1PFBHandler*>(font.Handler);
  ASSERT_NE(h, nullptr);
  std::ifstream in(afm);
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("C ", 0) != 0) continue;
    std::istringstream fields(line);
    std::string name, token;
    double b[4] = {};
    bool haveBox = false;
    while (fields >> token) {
      if (token == "N") fields >> name;
      if (token == "B") {
        fields >> b[0] >> b[1] >> b[2] >> b[3];
        haveBox = true;
      }
    }
    // Blank glyphs carry a degenerate box (the side bearing twice).
    if (!haveBox || name.empty() || (b[0] == b[2] && b[1] == b[3])) continue;
    const TOutline outline = EngineOutline(h->GetUnitOutlineForGlyphName(name));
    if (outline.empty()) {
      ADD_FAILURE() << name << " has no outline";
      continue;
    }
    // The URW files give the box of all points, curve controls included.
    const auto box = ControlBox(outline);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], b[k], 1.0) << name << " box value " << k;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

std::string ParamName(const ::testing::TestParamInfo<std::string>& AInfo) {
  std::string n = AInfo.param;
  std::erase_if(n, [](char c) { return !isalnum(static_cast<unsigned char>(c)); });
  return n;
}
INSTANTIATE_TEST_SUITE_P(Installed, UrwFontTest, ::testing::ValuesIn(kUrwFonts), ParamName);

// t1ascii cuts the hexadecimal section of P052-Italic short (a run of '0' bytes in its
// binary eexec data reads as the trailer), so its forms are compared on the others.
INSTANTIATE_TEST_SUITE_P(Installed, UrwFormsTest,
                         ::testing::Values("NimbusSans-Regular", "NimbusRoman-BoldItalic", "C059-Roman",
                                           "StandardSymbolsPS", "Z003-MediumItalic"),
                         ParamName);

TEST(CIDKeyedFontTest, NotoCJKOutlinesMatchFreeType) {
  PD_SKIP_WITHOUT_FONTTOOLS();
  PD_SKIP_WITHOUT_FILE(kNotoCJK);
  testsupport::TempDir dir;
  OracleLines({"cff", kNotoCJK.string(), (dir / "cjk.cff").string()});
  TProgram cid(ReadBytes(dir / "cjk.cff"));
  ASSERT_NE(cid.Handler, nullptr);
  auto* handler = dynamic_cast<TkxCIDFontHandler*>(cid.Handler);
  ASSERT_NE(handler, nullptr);
  const TkxCFFDataLayout* font = handler->GetInnerReader().FirstFont();
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->FFontDicts.size(), 1u);  // glyphs use the local subroutines of their own Font DICT
  const int compared = CompareWithFreeType(
      cid.Bytes, kCharstringTolerance, [&](FT_Face AFace, unsigned g) { return EngineGlyph(*handler, AFace, g); },
      "NotoSansCJK");
  EXPECT_EQ(compared, handler->GetGlyphCount());
  // By CID through the charset: CID 0 is no glyph; a CID the font carries draws its glyph.
  EXPECT_EQ(handler->GetOutlineForGlyphID(0, 10, 72, None)->Count(), 0u);
  const auto& pairs = font->FCFFCharset.GetSIDNamePairs();
  const int32_t glyph = 1000, glyphCid = pairs[glyph - 1].FCharsetSID;
  ASSERT_GT(handler->GetUnitOutlineForGlyphIndex(glyph)->Count(), 0u);
  EXPECT_EQ(handler->GetOutlineForGlyphID(glyphCid, 10, 72, None)->Count(), handler->GetUnitOutlineForGlyphIndex(glyph)->Count());
}

// Programs whose font matrix is more than a divisor (written by the render fault
// fixtures): a slanted Type 1, a narrowed CFF, a CID-keyed CFF whose Font DICT matrix
// comes before its Top DICT's. Their outlines go through the whole matrix, as FreeType
// scales them to 1000 pixels per em.
TEST(FontMatrixTest, WholeMatricesMatchFreeTypeScaledOutlines) {
  PD_SKIP_WITHOUT_FONTTOOLS();
  testsupport::TempDir dir;
  const std::string script = (testsupport::SourceDir() / "tests/engine/render/render_fault_fixtures.py").string();
  const testsupport::ToolResult made = testsupport::RunTool({Python(), script, dir.Path().string()});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  for (const char* name : {"skewed-type1.t1", "extended.cff", "cid-fd-matrix.cff"}) {
    SCOPED_TRACE(name);
    TProgram font(ReadBytes(dir / "programs" / name));
    ASSERT_NE(font.Handler, nullptr);
    const int compared = CompareWithFreeType(
        font.Bytes, kCharstringTolerance, [&](FT_Face AFace, unsigned g) { return EngineGlyph(*font.Handler, AFace, g); },
        name, {}, 1000);
    EXPECT_GT(compared, 4);
  }
}

}  // namespace
