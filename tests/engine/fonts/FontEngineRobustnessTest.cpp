// Damaged programs: cut directories and glyph data, self-referencing composites,
// recursive subroutines, overfull stacks, and every prefix and many byte changes of
// real programs. Each either loads, is refused, or raises the engine's exception; its
// glyphs draw or come out empty; nothing crashes or hangs.
#include <gtest/gtest.h>

#include <random>

#include "engine/fonts/FontEngine.h"
#include "engine/fonts/FontEngineExceptions.h"
#include "tests/engine/fonts/FontEngineFixtures.h"
#include "tests/engine/fonts/FontEngineTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace fonttest;

namespace {

// Loads the program and asks for every glyph by index, code and id. Returns how the
// engine took it: 1 loaded, 0 refused, -1 raised TkxXFEException.
int Exercise(const TBytes& AProgram) {
  auto stream = MemoryOf(AProgram);
  TkxFontEngine engine;
  TkxBaseFontHandler* h;
  try {
    h = engine.CreateFontFromStream(stream.get());
  } catch (const TkxXFEException&) {
    return -1;
  }
  if (!h) return 0;
  const int32_t count = std::min(h->GetGlyphCount(), 2000);
  for (int32_t g = 0; g < count; ++g) h->GetOutlineForGlyphIndex(g, 12, 72);
  for (int32_t c = 0; c < 256; ++c) {
    h->GetOutlineForCharCode(c, 12, 72, None);
    h->GetOutlineForGlyphID(c, 12, 72, None);
  }
  h->GetGlyphIdNameDict();
  h->GetAllProperties();
  return 1;
}

const std::vector<TPoint> kTriangle = {{0, 0, true}, {50, 100, false}, {100, 0, true}};

TEST(FontEngineRobustnessTest, NamedFixturesEndWithErrorsNeverACrash) {
  const TBytes good = Sfnt({SimpleGlyph({kTriangle}), CompositeGlyph({{1, 0, 0, 0, {}}}), CompositeGlyph({{0, 5, 5, 0, {}}})},
                           Cmap4({{65, 67, -65}}));
  EXPECT_EQ(Exercise(good), 1);
  EXPECT_EQ(Exercise(TBytes(good.begin(), good.begin() + 20)), 0);  // cut table directory
  TBytes cutGlyf = good;
  cutGlyf.resize(cutGlyf.size() - 30);  // the glyf data end early
  EXPECT_EQ(Exercise(cutGlyf), 1);
  const TBytes self = Cs({-107, 10});
  EXPECT_EQ(Exercise(Cff({Cs({14}), Join({Cs({0, 0, 21}), self})}, {self})), 1);  // recursive subroutine
  TBytes overfull;
  for (int i = 0; i < 200; ++i) CsInt(overfull, 7);
  overfull.push_back(8);
  EXPECT_EQ(Exercise(Cff({Cs({14}), overfull})), 1);  // stack overflow
}

// Programs that once made a reader step past its buffer, kept with the fuzz seeds (under
// the sanitizer build an overrun fails here); each still loads.
TEST(FontEngineRobustnessTest, FuzzRegressionsLoad) {
  const fs::path dir = testsupport::SourceDir() / "fuzz/regressions/font_type1";
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(Exercise(ReadBytes(entry.path())), 1) << entry.path();
    ++count;
  }
  EXPECT_GE(count, 2u);
}

TEST(FontEngineRobustnessTest, PrefixesAndChangedBytesOfRealPrograms) {
  std::vector<std::pair<std::string, TBytes>> programs = {
      {"sfnt", Sfnt({SimpleGlyph({kTriangle}), CompositeGlyph({{0, 5, 5, 0, {}}})}, Cmap4({{65, 66, -65}}))},
      {"cff", Cff({Cs({14}), Join({Cs({0, 0, 21}), Cs({10, 10, 5}), Cs({14})})})}};
  const fs::path t1 = kUrwType1Dir / "NimbusSans-Regular.t1", ttf = kTrueTypeDir / "dejavu/DejaVuSansMono.ttf";
  if (fs::exists(t1)) programs.emplace_back("type1", ReadBytes(t1));
  if (fs::exists(ttf)) programs.emplace_back("ttf", ReadBytes(ttf));
  std::mt19937 random(19);
  for (const auto& [name, program] : programs) {
    // Prefixes at up to 300 cut points spread over the program.
    const size_t step = std::max<size_t>(1, program.size() / 300);
    for (size_t cut = 0; cut < program.size(); cut += step)
      ASSERT_NO_FATAL_FAILURE(Exercise(TBytes(program.begin(), program.begin() + cut))) << name << " cut " << cut;
    // Changed bytes, weighted to the front where the directories and headers are.
    for (int round = 0; round < 200; ++round) {
      TBytes changed = program;
      const size_t span = round % 2 ? std::min<size_t>(changed.size(), 2048) : changed.size();
      for (int k = 0; k < 8; ++k) changed[random() % span] = static_cast<uint8_t>(random());
      ASSERT_NO_FATAL_FAILURE(Exercise(changed)) << name << " round " << round;
    }
  }
}

}  // namespace
