// Itemizing into script and direction runs, and their visual order against fribidi.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/fonts/TextItemizer.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

namespace {

using fonts::TTextItem;

uint32_t Tag(const char* AName) {
  return uint32_t(uint8_t(AName[0])) << 24 | uint32_t(uint8_t(AName[1])) << 16 | uint32_t(uint8_t(AName[2])) << 8 |
         uint8_t(AName[3]);
}

// The logical index of each character in visual order, as our items give it.
std::vector<int> VisualToLogical(const std::u16string& AText) {
  std::vector<TTextItem> items;
  std::vector<size_t> visual;
  fonts::ItemizeText(AText, items, visual);
  std::vector<int> map;
  for (size_t v : visual) {
    const TTextItem& item = items[v];
    std::vector<int> part;
    for (size_t i = item.Start; i < item.Start + item.Length; ++i) part.push_back(static_cast<int>(i));
    if (item.RightToLeft()) std::reverse(part.begin(), part.end());
    map.insert(map.end(), part.begin(), part.end());
  }
  return map;
}

// The embedding level of each character, as our items give it.
std::vector<int> Levels(const std::u16string& AText) {
  std::vector<TTextItem> items;
  std::vector<size_t> visual;
  fonts::ItemizeText(AText, items, visual);
  std::vector<int> levels;
  for (const TTextItem& item : items) levels.insert(levels.end(), item.Length, item.Level);
  return levels;
}

// fribidi's map (--vtol) or levels (--levels) for a line, with a left-to-right paragraph.
std::vector<int> Fribidi(const std::string& AUtf8, const char* AWhat) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "line.txt", AUtf8 + "\n");
  const testsupport::ToolResult r = testsupport::RunTool(
      {"fribidi", "--ltr", "--nopad", "--nobreak", AWhat, "--novisual", (dir / "line.txt").string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  std::istringstream in(r.Output);
  std::vector<int> map;
  int i;
  while (in >> i) map.push_back(i);
  return map;
}

// Texts of the basic multilingual plane only, where a UTF-16 unit is a character, as
// fribidi counts them. fribidi keeps marks after their base in right-to-left text, while
// our items leave that to shaping: texts with marks compare by level only.
TEST(TextItemizer, VisualOrderMatchesFribidi) {
  PD_SKIP_WITHOUT_TOOL("fribidi");
  const char* texts[] = {
      "abc \xD7\x90\xD7\x91\xD7\x92 def",                                   // Latin, Hebrew, Latin
      "Hello \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 123 world",           // Arabic between Latin
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 2024 \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",  // numbers inside RTL
      "(\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D [abc] \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D)",  // brackets
      "\xD8\xB9\xD8\xAF\xD8\xAF \xD9\xA1\xD9\xA2\xD9\xA3 and 456.",          // Arabic-Indic digits
      "plain latin text only",
  };
  for (const char* text : texts) {
    const std::u16string wide = rtl::Utf8ToWide(text);
    EXPECT_EQ(VisualToLogical(wide), Fribidi(text, "--vtol")) << text;
    EXPECT_EQ(Levels(wide), Fribidi(text, "--levels")) << text;
  }
  const char* marked = "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D! abc";
  EXPECT_EQ(Levels(rtl::Utf8ToWide(marked)), Fribidi(marked, "--levels"));
}

TEST(TextItemizer, ItemsFollowScriptAndLevel) {
  // "abc" Arabic "(x)" : Latin item, the Arabic word with its space before it kept
  // Latin, the bracketed Latin.
  const std::u16string text = u"abc \u0645\u0631\u062D\u0628\u0627 (x) \u0915\u093F";
  std::vector<TTextItem> items;
  std::vector<size_t> visual;
  fonts::ItemizeText(text, items, visual);
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[0].Script, Tag("Latn"));
  EXPECT_FALSE(items[0].Complex);
  EXPECT_EQ(items[1].Script, Tag("Arab"));
  EXPECT_TRUE(items[1].RightToLeft());
  EXPECT_TRUE(items[1].Complex);
  EXPECT_EQ(text.substr(items[1].Start, items[1].Length), u"\u0645\u0631\u062D\u0628\u0627");
  EXPECT_EQ(items.back().Script, Tag("Deva"));
  EXPECT_TRUE(items.back().Complex);
  EXPECT_FALSE(items.back().RightToLeft());
  // The items cover the text without gaps, and the visual order is a permutation.
  size_t at = 0;
  for (const TTextItem& item : items) {
    EXPECT_EQ(item.Start, at);
    at += item.Length;
  }
  EXPECT_EQ(at, text.size());
  std::vector<size_t> sorted = visual;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i);

  // Leading common characters take the first script; a surrogate pair stays whole.
  fonts::ItemizeText(u"123 \U00010900\U00010901", items, visual);  // Phoenician, right to left
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Script, Tag("Phnx"));
  EXPECT_EQ(items[1].Length, 4u);

  fonts::ItemizeText(u"", items, visual);
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(visual.empty());
}

}  // namespace
